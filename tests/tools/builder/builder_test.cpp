// Applets written by the builder, read back by the player's own loader.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "builder/builder.h"
#include "startup/applet_fixture.h"
#include "tools/compile_helpers.h"

namespace kal {
namespace {

class BuiltApplet : public test::AppletTest {
protected:
    // The script is written into the fixture's directory as main.kls, so files a test writes there
    // can be named by relative paths. A second call in the same test replaces the script, while an
    // earlier result keeps its own bytes.
    builder::BuildResult Build(const std::string& script) {
        std::string path = dir.Write("main.kls", script);
        builder::BuildOptions options;
        options.compile.constants = &test::TestConstants();
        return builder::BuildApplet(path, options);
    }
};

TEST_F(BuiltApplet, LoaderReadsSettingsDeclarationsAndRanges) {
    // The picture and the include file must exist before Build runs, because the builder reads
    // them. The file far.anim is deliberately not written: with Link = False the build has to
    // succeed without it.
    dir.Write("pic.png", std::string("PNGDATA"));
    dir.Write("inc.kls", "y = 2\n");
    builder::BuildResult b = Build(
        "@DISPLAY {Width = 320, Height = 240, Title = \"Built\", Color = $00FF00, Sizeable = 1}\n"
        "@BACKFILL {Type = \"Gradient\", StartColor = 1, EndColor = 2}\n"
        "@APPINFO {Author = \"me\"}\n"
        "@BRUSH 3, \"pic.png\", {Width = 5, GlobalAlpha = 9}\n"
        "@ANIM 4, \"far.anim\", {Link = False, FromDisk = 1}\n"
        "@BUTTON 5, 1, 2, 3, 4\n"
        "@INCLUDE \"inc.kls\"\n"
        "x = 1\n");
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    EXPECT_EQ(state.displayWidth, 320);
    EXPECT_EQ(state.displayHeight, 240);
    EXPECT_STREQ(state.title, "Built");
    EXPECT_EQ(state.displayColor, 0x00FF00);
    EXPECT_EQ(state.appletSizeable, SwitchOverride::On);
    EXPECT_EQ(state.appletBackfillKind, BackfillKind::Gradient);
    EXPECT_EQ(state.appletBackfillColor, 1);
    EXPECT_EQ(state.appletBackfillEndColor, 2);
    EXPECT_STREQ(state.infoText[2], "me");

    // the script is the compiled bytecode, byte for byte
    std::vector<uint8_t> code = compiler::ToBytecode(b.compiled.main);
    ASSERT_EQ(state.bytecodeSize, code.size());
    EXPECT_EQ(std::memcmp(state.bytecode, code.data(), code.size()), 0);

    // The declarations form a linked list in the order of the script, and the checks below walk it
    // one entry at a time.
    Declaration* d = Declarations();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DeclarationType::Brush);
    EXPECT_EQ(d->id, 3u);
    EXPECT_STREQ(d->fileName, "pic.png");
    EXPECT_EQ(d->line, 4u);
    EXPECT_EQ(d->brush[0], 5);
    EXPECT_EQ(d->brush[4], 9);
    ASSERT_EQ(d->dataSize, 7u);  // linked: its bytes are in the data block
    // The data offset counts from the start of the applet, so it indexes the built bytes directly.
    EXPECT_EQ(std::memcmp(b.applet.data() + d->dataOffset, "PNGDATA", 7), 0);
    d = d->next;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DeclarationType::Anim);
    EXPECT_STREQ(d->fileName, "far.anim");
    EXPECT_EQ(d->dataSize, 0u);  // loaded from disk by its name
    EXPECT_EQ(d->animFromDisk, 1);
    d = d->next;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DeclarationType::Button);
    // A button has no file, which reads back as a null name and not as an empty one. The four
    // numbers after its id fill the array, so the last one is at index 3.
    EXPECT_EQ(d->fileName, nullptr);
    EXPECT_EQ(d->button[3], 4);
    EXPECT_EQ(d->next, nullptr);

    std::vector<std::string> ranges;
    for (IncludeRange* r = IncludeRanges(); r; r = r->next) {
        ranges.push_back(std::to_string(r->firstLine) + "-" + std::to_string(r->lastLine) + "+" +
                         std::to_string(r->sourceStart) + " " + r->fileName);
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"1-7+0 main.kls", "8-8+0 inc.kls", "9-9+7 main.kls"}));
}

TEST_F(BuiltApplet, EveryDisplaySettingReadsBack) {
    builder::BuildResult b = Build(
        "@DISPLAY {Mode = \"OwnScreen\", Borderless = 1, Fixed = 0, HideTitleBar = 1, ScreenWidth = 800,\n"
        "          ScreenHeight = 600, ScreenDepth = 24, HidePointer = 1, NoModeSwitch = 0, Desktop = 1,\n"
        "          X = -5, Y = 7}\n"
        "@APPINFO {Name = \"n\", Version = \"v\", Author = \"a\", Copyright = \"c\", Description = \"d\"}\n");
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    EXPECT_EQ(state.appletDisplayMode, DisplayModeKind::OwnScreen);
    EXPECT_EQ(state.appletBorderless, SwitchOverride::On);
    // A switch has three states. Fixed = 0 must read back as Off, while Sizeable, which the script
    // does not mention, stays NotGiven.
    EXPECT_EQ(state.appletFixed, SwitchOverride::Off);
    EXPECT_EQ(state.appletHideTitleBar, SwitchOverride::On);
    EXPECT_EQ(state.appletSizeable, SwitchOverride::NotGiven);
    EXPECT_EQ(state.appletScreenWidth, 800);
    EXPECT_EQ(state.appletScreenHeight, 600);
    EXPECT_EQ(state.appletScreenDepth, 24);
    EXPECT_EQ(state.appletHidePointer, SwitchOverride::On);
    EXPECT_EQ(state.appletNoModeSwitch, SwitchOverride::Off);
    EXPECT_TRUE(state.desktopDisplay);
    EXPECT_EQ(state.displayX, -5);
    EXPECT_EQ(state.displayY, 7);
    const char* info[] = {"n", "v", "a", "c", "d"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(state.infoText[i], info[i]);
}

// A setting given in part leaves the other half at the player's default.
TEST_F(BuiltApplet, PartialSettingsKeepThePlayersDefaults) {
    // Each pair is given by one half only: a width without a height, a Y without an X and a screen
    // width without a screen height.
    builder::BuildResult b = Build("@DISPLAY {Width = 320, Y = 12, ScreenWidth = 800}\n");
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    EXPECT_EQ(state.displayWidth, 320);
    EXPECT_EQ(state.displayHeight, 480);
    EXPECT_EQ(state.displayX, kPosCenter);
    EXPECT_EQ(state.displayY, 12);
    EXPECT_EQ(state.appletScreenWidth, 800);
    EXPECT_EQ(state.appletScreenHeight, -1);  // not set, so the own screen keeps its size
}

// One directive and the values expected in all the backfill fields. In the cases below, a field
// the directive leaves out is expected as -1 for a colour, 0 for the brush and kPosCenter for a
// position.
struct BackfillCase {
    const char* directive;
    BackfillKind kind;
    int color, endColor, brush, x, y;
};

class BuiltBackfill : public BuiltApplet, public ::testing::WithParamInterface<BackfillCase> {};

TEST_P(BuiltBackfill, ReadsBackIntoTheAppletFields) {
    const BackfillCase& c = GetParam();
    builder::BuildResult b = Build(std::string("@BACKFILL ") + c.directive + "\n");
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    // All fields are compared for every kind, so a value that lands in the wrong field is noticed
    // even where the kind makes no use of it.
    EXPECT_EQ(state.appletBackfillKind, c.kind);
    EXPECT_EQ(state.appletBackfillColor, c.color);
    EXPECT_EQ(state.appletBackfillEndColor, c.endColor);
    EXPECT_EQ(state.appletBackfillBrush, c.brush);
    EXPECT_EQ(state.appletPictureX, c.x);
    EXPECT_EQ(state.appletPictureY, c.y);
}

// Color and StartColor end up in the same field, as the first two cases show. The Picture case
// sets every field to a different value, so swapped fields cannot pass.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BuiltBackfill,
    ::testing::Values(BackfillCase{"{Type = \"Color\", Color = $123456}", BackfillKind::Color, 0x123456, -1, 0,
                                   kPosCenter, kPosCenter},
                      BackfillCase{"{Type = \"Gradient\", StartColor = 1, EndColor = $FFFFFF}", BackfillKind::Gradient,
                                   1, 0xFFFFFF, 0, kPosCenter, kPosCenter},
                      BackfillCase{"{Type = \"Texture\", Brush = 9}", BackfillKind::Texture, -1, -1, 9, kPosCenter,
                                   kPosCenter},
                      BackfillCase{"{Type = \"Picture\", Brush = 4, X = 10, Y = -20, StartColor = 2, EndColor = 3}",
                                   BackfillKind::Picture, 2, 3, 4, 10, -20}));

// Ranges name files as seen from the main script's directory, wherever
// the builder was started from.
TEST_F(BuiltApplet, RangesNameFilesRelativeToTheMainScript) {
    // The path ../top.kls is meant relative to lib/util.kls, not to the main script.
    dir.Write("lib/util.kls", "@INCLUDE \"../top.kls\"\n");
    dir.Write("top.kls", "z = 3\n");
    builder::BuildResult b = Build("x = 1\n@INCLUDE \"lib/util.kls\"\n");
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    std::vector<std::string> names;
    for (IncludeRange* r = IncludeRanges(); r; r = r->next) names.push_back(r->fileName);
    // The path is joined but not shortened, hence lib/../top.kls. Each include is the last line of
    // its file, so no file resumes afterwards and there are just three ranges.
    EXPECT_EQ(names, (std::vector<std::string>{"main.kls", "lib/util.kls", "lib/../top.kls"}));
}

TEST_F(BuiltApplet, LabelsSectionHoldsLowerCaseNamesAndIndexes) {
    builder::BuildResult b = Build("x = 1\nLabel OnButtonClick1\nReturn\n");
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(b.compiled.labels.size(), 1u);
    // The index is taken from the compile result, so the test does not depend on how many
    // instructions come before the label.
    uint32_t index = b.compiled.labels[0].second;
    // kind 9, count 1, the index, the NUL-terminated name, right before the script
    std::vector<uint8_t> expect = {9, 0, 0, 0, 1};
    // The index takes four bytes with the highest first, like the count before it: 1 is written as
    // 0, 0, 0, 1.
    for (int s = 24; s >= 0; s -= 8) expect.push_back(static_cast<uint8_t>(index >> s));
    // The script spells the label OnButtonClick1; the section must hold it in lower case.
    for (char c : std::string("onbuttonclick1")) expect.push_back(static_cast<uint8_t>(c));
    expect.push_back(0);
    expect.push_back(1);  // the script section follows
    // Searching for the whole byte sequence avoids relying on where the section starts, and its
    // last byte also proves that the script section comes next.
    auto at = std::search(b.applet.begin(), b.applet.end(), expect.begin(), expect.end());
    EXPECT_NE(at, b.applet.end());
    ASSERT_EQ(Open(b.applet), kOk);
}

TEST_F(BuiltApplet, MissingLinkedFileNamesTheDeclaration) {
    builder::BuildResult b = Build("x = 1\n@SAMPLE 1, \"gone.wav\"\n");
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error->code, kErrCannotOpen);
    // The line is that of the @SAMPLE declaration, so the user is led to the place that names the
    // file and not just to the file.
    EXPECT_EQ(b.error->line, 2);
    EXPECT_NE(b.error->message.find("gone.wav"), std::string::npos);
    EXPECT_NE(b.error->file.find("main.kls"), std::string::npos);
}

TEST_F(BuiltApplet, OldVersionOmitsTheAnimFlag) {
    // The two scripts differ only in the @VERSION line. Neither needs a file called "a", because
    // Link = 0 leaves it on disk.
    builder::BuildResult v2 = Build("@VERSION 2, 0\n@ANIM 1, \"a\", {Link = 0}\n");
    builder::BuildResult v3 = Build("@ANIM 1, \"a\", {Link = 0}\n");
    ASSERT_TRUE(v2.ok() && v3.ok());
    ASSERT_EQ(Open(v2.applet), kOk);
    // Clears what the first applet loaded, so the second one is opened into a fresh state.
    ResetState();
    ASSERT_EQ(Open(v3.applet), kOk);
    // same records, one byte less without the version 3 flag (bytecode aside)
    EXPECT_EQ(v3.applet.size() - compiler::ToBytecode(v3.compiled.main).size(),
              v2.applet.size() - compiler::ToBytecode(v2.compiled.main).size() + 1);
}

TEST_F(BuiltApplet, LinkEverythingAlsoCarriesFilesLeftOnDisk) {
    dir.Write("far.txt", std::string("FAR"));
    std::string path = dir.Write("main.kls", "@FILE 1, \"far.txt\", {Link = False}\n@KEYDOWN 2, \"ESC\"\n");
    // Build has no way to pass linkEverything, so this test sets up its own options.
    builder::BuildOptions options;
    options.linkEverything = true;
    builder::BuildResult b = builder::BuildApplet(path, options);
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    Declaration* d = Declarations();
    ASSERT_NE(d, nullptr);
    // Link = False is overruled: the three bytes of the file are in the applet.
    ASSERT_EQ(d->dataSize, 3u);
    EXPECT_EQ(std::memcmp(b.applet.data() + d->dataOffset, "FAR", 3), 0);
    ASSERT_NE(d->next, nullptr);
    EXPECT_STREQ(d->next->fileName, "ESC");  // a key has no file to link
    EXPECT_EQ(d->next->dataSize, 0u);
}

TEST_F(BuiltApplet, AFileLinkedTwiceIsCarriedOnce) {
    // The file is large compared with everything else in the applet. Two copies would take at
    // least 10000 bytes, so a total below that proves there is only one.
    std::string big(5000, 'P');
    dir.Write("ship.png", big);
    builder::BuildResult b = Build("@BRUSH 1, \"ship.png\"\n@SPRITE 2, \"ship.png\", {Frames = 2}\n"
                                   "@BRUSH 3, \"ship.png\", {Link = False}\n");
    ASSERT_TRUE(b.ok()) << b.error->Format();
    EXPECT_LT(b.applet.size(), 2 * big.size());
    ASSERT_EQ(Open(b.applet), kOk);
    Declaration* first = Declarations();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    ASSERT_NE(first->next->next, nullptr);
    // A brush and a sprite naming the same file share one copy, so both point to the same offset.
    EXPECT_EQ(first->next->dataOffset, first->dataOffset);
    EXPECT_EQ(first->next->dataSize, big.size());
    EXPECT_STREQ(first->next->fileName, "ship.png");
    // The third declaration keeps Link = False even though the same file is in the applet for the
    // others.
    EXPECT_EQ(first->next->next->dataSize, 0u);  // left on disk
    EXPECT_EQ(std::memcmp(b.applet.data() + first->dataOffset, big.data(), big.size()), 0);
}

TEST_F(BuiltApplet, CompileErrorsPassThrough) {
    builder::BuildResult b = Build("If x\n");
    ASSERT_FALSE(b.ok());
    // The compiler's own error code must arrive unchanged, and a failed build must not leave a
    // partial applet behind.
    EXPECT_EQ(b.error->code, kErrIfWithoutEndIf);
    EXPECT_TRUE(b.applet.empty());
}

}  // namespace
}  // namespace kal
