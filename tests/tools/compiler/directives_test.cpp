// Directives fill the applet description: settings and declarations.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/compile_helpers.h"

namespace kal::test {
namespace {

// Compiles scripts made of directives and checks the applet description they leave in r.applet:
// version, display and backfill settings, info texts and the list of declarations. Declarations
// keep the order of the script, so tests pick them by position. Good scripts are read only after
// ok() has been asserted; bad ones stand in a table that pairs each source with the error code it
// must give. Files named by declarations, such as bg.png, need not exist here, since compiling
// works out their paths without reading them.
TEST(Directives, DisplayBackfillVersionAndInfo) {
    compiler::CompileResult r = CompileSnippet(
        "@VERSION 2, 5\n"
        "@DISPLAY {Width = 320, Height = 200, Title = \"Demo\", Color = $102030, X = #CENTER, Y = 10,\n"
        "          Mode = \"FullScreen\", Borderless = True, Sizeable = 0, Fixed = 1, HideTitleBar = 1,\n"
        "          Desktop = True, ScreenWidth = 800, ScreenHeight = 600, ScreenDepth = 16,\n"
        "          HidePointer = 1, NoModeSwitch = 1}\n"
        "@BACKFILL {Type = \"Picture\", Brush = 7, X = -10, StartColor = $FF0000, EndColor = $0000FF}\n"
        "@APPINFO {Name = \"n\", Description = \"d\"}\n");
    ASSERT_TRUE(r.ok()) << r.error->Format();
    const compiler::AppletDescription& a = r.applet;
    EXPECT_EQ(a.versionMajor, 2);
    EXPECT_EQ(a.versionMinor, 5);
    const compiler::DisplaySettings& d = a.display;
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 200);
    EXPECT_EQ(d.title, "Demo");
    EXPECT_EQ(d.color, 0x102030u);
    EXPECT_EQ(d.x, -1);  // #CENTER of the test constants
    EXPECT_EQ(d.y, 10);
    EXPECT_EQ(d.mode, DisplayModeKind::FullScreen);
    EXPECT_EQ(d.borderless, true);
    EXPECT_EQ(d.sizeable, false);
    EXPECT_EQ(d.fixed, true);
    EXPECT_TRUE(d.desktop);
    EXPECT_EQ(d.screenWidth, 800);
    EXPECT_EQ(d.screenDepth, 16);
    EXPECT_EQ(a.backfill.kind, BackfillKind::Picture);
    EXPECT_EQ(a.backfill.values, (std::vector<int32_t>{7, -10, kPosCenter, 0xFF0000, 0x0000FF}));
    EXPECT_TRUE(a.infoSet[0]);
    EXPECT_FALSE(a.infoSet[1]);
    EXPECT_EQ(a.info[4], "d");
}

TEST(Directives, DeclarationsOfAllNineTypes) {
    compiler::CompileResult r = CompileSnippet(
        "@BGPIC 1, \"bg.png\", {Transparency = $FF00FF}\n"
        "@BRUSH 2, \"b.png\", {Width = 10, Height = 20, X = 1, Y = 2, GlobalAlpha = 128, LoadAlpha = True, "
        "Link = False}\n"
        "@ANIM 3, \"a.anim\", {FromDisk = 1}\n"
        "@MUSIC 4, \"m.ogg\"\n"
        "@SAMPLE 5, \"s.wav\"\n"
        "@BUTTON 6, 10, 20, 30, 40\n"
        "@KEYDOWN 7, \"ESC\"\n"
        "@SPRITE 8, \"sp.png\", {Frames = 4, FPR = 2, Width = 16, Height = 16}\n"
        "@FILE 9, \"data/x.txt\"\n");
    ASSERT_TRUE(r.ok()) << r.error->Format();
    const auto& decls = r.applet.declarations;
    ASSERT_EQ(decls.size(), 9u);
    using T = DeclarationType;
    const T types[] = {T::BGPic, T::Brush, T::Anim, T::Music, T::Sample, T::Button, T::Key, T::Sprite, T::File};
    // The script numbers its declarations 1 to 9 and puts one on each line, so id and line must
    // both be i + 1. The @BRUSH text is split over two literals but holds a single line break.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(decls[i].record.type, types[i]);
        EXPECT_EQ(decls[i].record.id, i + 1);
        EXPECT_EQ(decls[i].record.line, i + 1);
    }
    EXPECT_EQ(decls[0].record.transparency, 0xFF00FF);
    // Linking is the default; the brush below had to ask for Link = False.
    EXPECT_TRUE(decls[0].link);
    // -1 stands for no transparent colour given, as 0 would be a valid colour.
    EXPECT_EQ(decls[1].record.transparency, -1);
    EXPECT_EQ(decls[1].record.loadAlpha, 1u);
    EXPECT_FALSE(decls[1].link);
    // Order of the slots: width, height, x, y, global alpha.
    const int16_t brush[5] = {10, 20, 1, 2, 128};
    EXPECT_TRUE(std::equal(brush, brush + 5, decls[1].record.brush));
    EXPECT_EQ(decls[2].record.animFromDisk, 1);
    const int16_t button[4] = {10, 20, 30, 40};
    EXPECT_TRUE(std::equal(button, button + 4, decls[5].record.button));
    EXPECT_EQ(decls[5].name, "");
    EXPECT_EQ(decls[6].name, "ESC");
    // ESC names a key and not a file, so there is nothing to link although the script never said
    // so.
    EXPECT_FALSE(decls[6].link);
    // Slots run width, height, frames, frames per row and the two offsets, whatever order the
    // options are written in; the script gives Frames and FPR first.
    const int16_t sprite[6] = {16, 16, 4, 2, 0, 0};
    EXPECT_TRUE(std::equal(sprite, sprite + 6, decls[7].record.sprite));
    EXPECT_EQ(decls[8].name, "data/x.txt");
}

// Options left out take the defaults of the command the declaration calls.
TEST(Directives, LeftOutOptionsTakeTheCommandsDefaults) {
    compiler::CompileResult r = CompileSnippet("@SPRITE 1, \"sp.png\", {Width = 16, Height = 16}\n@BRUSH 2, \"b.png\"\n");
    ASSERT_TRUE(r.ok()) << r.error->Format();
    const int16_t sprite[6] = {16, 16, 1, 0, 0, 0};  // one frame, frames per row = frames
    EXPECT_TRUE(std::equal(sprite, sprite + 6, r.applet.declarations[0].record.sprite));
    const int16_t brush[5] = {0, 0, 0, 0, -1};  // the whole picture, no global alpha
    EXPECT_TRUE(std::equal(brush, brush + 5, r.applet.declarations[1].record.brush));
    EXPECT_EQ(r.applet.declarations[1].record.transparency, -1);
    EXPECT_EQ(r.applet.declarations[1].record.loadAlpha, 0u);
}

TEST(Directives, LinkedFilesResolveAgainstTheDeclaringFile) {
    compiler::CompileResult r =
        CompileSnippet("@INCLUDE \"sub/inc.kls\"\n", {{"sub/inc.kls", "@BRUSH 1, \"pic.png\"\n"}});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.applet.declarations.size(), 1u);
    // The name stays as the script wrote it. Only the path gains the directory of the file that
    // holds the declaration, here sub/.
    EXPECT_EQ(r.applet.declarations[0].name, "pic.png");
    EXPECT_EQ(r.applet.declarations[0].path, "sub/pic.png");
    EXPECT_EQ(r.applet.declarations[0].record.line, 2u);  // compiled line
}

struct BadDirective {
    const char* source;
    ErrorCode code;
};

// Runs once for each row, and each row is compiled on its own, so declarations of one cannot clash
// with those of another.
class DirectiveErrors : public ::testing::TestWithParam<BadDirective> {};

TEST_P(DirectiveErrors, Report) {
    compiler::CompileResult r = CompileSnippet(GetParam().source);
    // Must stop the test on failure, because r.error is dereferenced next.
    ASSERT_FALSE(r.ok()) << GetParam().source;
    EXPECT_EQ(r.error->code, GetParam().code) << r.error->Format();
}

// The row with two @DISPLAY lines shows that a later directive is still checked after a valid one.
// An id of 1.5 gives the same error as -1. The @FILE row has a NUL inside its name, which would
// cut the name short once it is read back as a C string.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectiveErrors,
    ::testing::Values(BadDirective{"@VERSION 3, 1\n", kErrScriptVersion}, BadDirective{"@VERSION 4\n", kErrScriptVersion},
                      BadDirective{"@DISPLAY {Colour = 1}\n", kErrUnknownAttribute}, BadDirective{"@DISPLAY {Width = \"x\"}\n", kErrWrongArguments},
                      BadDirective{"@DISPLAY {Width = 0}\n", kErrWrongArguments}, BadDirective{"@DISPLAY {Mode = \"tiny\"}\n", kErrWrongArguments},
                      BadDirective{"@DISPLAY {Mode = \"Window\"}\n@DISPLAY {Mode = \"tiny\"}\n", kErrWrongArguments},
                      BadDirective{"@DISPLAY\n", kErrNotEnoughArguments}, BadDirective{"@BACKFILL {Type = \"Texture\"}\n", kErrWrongBackfill},
                      BadDirective{"@BACKFILL {Type = \"Stripes\"}\n", kErrWrongBackfill},
                      BadDirective{"@BRUSH 1, \"a\"\n@BRUSH 1, \"b\"\n", kErrDoubleDeclaration},
                      BadDirective{"@BRUSH -1, \"a\"\n", kErrObjectIdNotPositive}, BadDirective{"@BRUSH 1.5, \"a\"\n", kErrObjectIdNotPositive},
                      BadDirective{"@BRUSH 1, x\n", kErrWrongArguments}, BadDirective{"@BRUSH 1\n", kErrNotEnoughArguments},
                      BadDirective{"@SAMPLE 1, \"a\", {Width = 3}\n", kErrUnknownAttribute},
                      BadDirective{"@BUTTON 1, 2, 3\n", kErrNotEnoughArguments}, BadDirective{"@BGPIC 1, \"a\", {}, {}\n", kErrTooManyArguments},
                      BadDirective{"@FILE 1, \"a\\0b\"\n", kErrWrongArguments}));

// An id has to be unique only within its type, so brush 1 and sample 1 can exist side by side.
TEST(Directives, SameIdOfAnotherTypeIsFine) {
    compiler::CompileResult r = CompileSnippet("@BRUSH 1, \"a\"\n@SAMPLE 1, \"a\"\n");
    EXPECT_TRUE(r.ok());
}

}  // namespace
}  // namespace kal::test
