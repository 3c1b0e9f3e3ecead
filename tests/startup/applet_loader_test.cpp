/*
 * Builds applet containers in memory with AppletWriter, lets the fixture write them to a temporary
 * directory and run OpenApplet on them, then checks the returned code and what the load left
 * behind. Results land in three places: the PlayerState of the fixture, the global lists behind
 * Declarations() and IncludeRanges(), and the script state L. A container is a run of sections
 * that the script section ends, so a test that expects success adds Script last. Tests that open
 * more than once call ResetState in between, and set scriptPath or appletOffset after it because
 * it clears the whole PlayerState.
 */
#include <gtest/gtest.h>

#include "commands/registration.h"
#include "startup/applet_fixture.h"

namespace kal {
namespace {

using applet::AppletWriter;
using applet::Declaration;
using test::AppletTest;

// Paired fields get different values, such as 800 by 600 for the display and 1024 by 768 for the
// screen, so that swapped halves or a section stored in its neighbour's field make a check fail.
TEST_F(AppletTest, SectionsFillTheSettings) {
    AppletWriter w;
    w.DisplaySize(800, 600);
    w.Title("Demo");
    w.DisplayColor(0x102030);
    w.DisplayPosition(kPosCenter, 42);
    w.DesktopDisplay();
    w.InfoText(1, "author");
    // Info texts are numbered from 1 while the array starts at 0, so number 5 is expected in
    // infoText[4].
    w.InfoText(5, "version five");
    w.DisplayMode(DisplayModeKind::FullScreen);
    // The values are brush, x, y, colour and end colour in that order. The negative x checks that
    // the sign survives the trip through the file.
    w.Backfill(BackfillKind::Picture, {7, -10, 20, 0xFF0000, 0x0000FF});
    w.ByteSetting(SectionKind::Borderless, 1);
    // A zero byte still counts as a setting: it must arrive as SwitchOverride::Off.
    w.ByteSetting(SectionKind::Fixed, 0);
    w.ByteSetting(SectionKind::Sizeable, 1);
    w.ByteSetting(SectionKind::HideTitleBar, 7);  // any non-zero byte is on
    w.ScreenSize(1024, 768);
    w.ByteSetting(SectionKind::ScreenDepth, 24);
    w.ByteSetting(SectionKind::HidePointer, 1);
    w.ByteSetting(SectionKind::NoModeSwitch, 0);
    w.Script(Script());
    w.Raw({9, 9, 9, 0xFF});  // bytes after the script are never read
    ASSERT_EQ(Open(w.bytes()), kOk);
    EXPECT_TRUE(state.isApplet);
    EXPECT_EQ(state.displayWidth, 800);
    EXPECT_EQ(state.displayHeight, 600);
    EXPECT_STREQ(state.title, "Demo");
    EXPECT_EQ(state.displayColor, 0x102030);
    EXPECT_EQ(state.displayX, kPosCenter);
    EXPECT_EQ(state.displayY, 42);
    EXPECT_TRUE(state.desktopDisplay);
    EXPECT_STREQ(state.infoText[0], "author");
    EXPECT_STREQ(state.infoText[4], "version five");
    EXPECT_EQ(state.appletDisplayMode, DisplayModeKind::FullScreen);
    EXPECT_EQ(state.appletBackfillKind, BackfillKind::Picture);
    EXPECT_EQ(state.appletBackfillBrush, 7);
    EXPECT_EQ(state.appletPictureX, -10);
    EXPECT_EQ(state.appletPictureY, 20);
    EXPECT_EQ(state.appletBackfillColor, 0xFF0000);
    EXPECT_EQ(state.appletBackfillEndColor, 0x0000FF);
    EXPECT_EQ(state.appletBorderless, SwitchOverride::On);
    EXPECT_EQ(state.appletFixed, SwitchOverride::Off);
    EXPECT_EQ(state.appletSizeable, SwitchOverride::On);
    EXPECT_EQ(state.appletHideTitleBar, SwitchOverride::On);
    EXPECT_EQ(state.appletScreenWidth, 1024);
    EXPECT_EQ(state.appletScreenHeight, 768);
    EXPECT_EQ(state.appletScreenDepth, 24);
    EXPECT_EQ(state.appletHidePointer, SwitchOverride::On);
    EXPECT_EQ(state.appletNoModeSwitch, SwitchOverride::Off);
    // Four is the length of Script() alone. Had the raw bytes after it been taken in, the size
    // would be 8. The check is an ASSERT because the next line indexes the bytecode.
    ASSERT_EQ(state.bytecodeSize, 4u);
    EXPECT_EQ(state.bytecode[0], 0x1B);
    EXPECT_STREQ(RegistryGetString(L, "script"), ":none:");
}

// A title that is too long is shortened, not refused: of 300 characters 255 remain. The loader
// still has to step over all 300, since otherwise the display size that follows would be read from
// the middle of the title and 320 would not come out.
TEST_F(AppletTest, TitlesAreCutToTheirField) {
    AppletWriter empty;
    empty.Title("");
    empty.Script(Script());
    ASSERT_EQ(Open(empty.bytes()), kOk);
    EXPECT_STREQ(state.title, "");

    AppletWriter longer;
    longer.Title(std::string(300, 't'));
    longer.DisplaySize(320, 200);
    longer.Script(Script());
    ResetState();
    ASSERT_EQ(Open(longer.bytes(), "long.kla"), kOk);
    EXPECT_EQ(std::string(state.title), std::string(255, 't'));
    EXPECT_EQ(state.displayWidth, 320);
}

// Major and minor count together: 2.9 passes although its minor number is above that of 3.0, the
// highest version accepted here, while 3.1 and 4.0 are refused with the version as error text.
TEST_F(AppletTest, VersionCheck) {
    struct Case {
        uint8_t major, minor;
        ErrorCode code;
        const char* text;
    } cases[] = {{2, 9, kOk, ""}, {3, 0, kOk, ""}, {3, 1, kErrAppletVersion, "3.1"}, {4, 0, kErrAppletVersion, "4.0"}};
    for (const Case& c : cases) {
        AppletWriter w;
        w.Version(c.major, c.minor);
        w.Script(Script());
        // ResetState does not touch the error state, so the text is emptied here to keep one case
        // from seeing the text of the case before.
        Errors.argText[0] = '\0';
        ResetState();
        EXPECT_EQ(Open(w.bytes()), c.code) << int(c.major) << "." << int(c.minor);
        EXPECT_STREQ(Errors.argText, c.text);
    }
}

TEST_F(AppletTest, DeclarationsWithNamesFromTheDataBlock) {
    AppletWriter w;
    // The block comes first because it returns the offsets and lengths that the declarations below
    // have to carry. The 300 bytes give a data size that does not fit in one byte.
    auto places = w.AddDataBlock({{"pic.jpg", std::vector<uint8_t>(300, 0xAA)}, {"loop.wav", {1, 2, 3}}});
    w.Version(3, 0);
    Declaration brush;
    brush.type = DeclarationType::Brush;
    brush.id = 2;
    brush.nameOffset = places[0].nameOffset;
    brush.nameLength = places[0].nameLength;
    brush.dataOffset = places[0].dataOffset;
    brush.dataSize = places[0].dataSize;
    brush.transparency = 0xFF00FF;
    brush.loadAlpha = 1;
    brush.line = 12;
    brush.brush[0] = 64;
    brush.brush[4] = 128;
    Declaration anim;
    anim.type = DeclarationType::Anim;
    // This declaration gets no name offset or length, which must come out as a null fileName and
    // not as an empty string.
    anim.id = 1;
    anim.animFromDisk = 1;
    Declaration button;
    button.type = DeclarationType::Button;
    button.id = 5;
    button.button[0] = 10;
    button.button[3] = 40;
    Declaration sprite;
    sprite.type = DeclarationType::Sprite;
    sprite.id = 3;
    sprite.nameOffset = places[1].nameOffset;
    sprite.nameLength = places[1].nameLength;
    sprite.sprite[2] = 8;
    sprite.sprite[5] = -3;
    // The 3 goes with the Version call above: the layout of an anim record depends on the version,
    // so writer and loader must agree or the records after it would be read from the wrong place.
    w.Declarations({brush, anim, button, sprite}, 3);
    w.Script(Script());
    ASSERT_EQ(Open(w.bytes()), kOk);

    // The qualified name is needed because plain Declaration means the writer's record here, while
    // the loader builds a list of kal::Declaration.
    const kal::Declaration* d = Declarations();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DeclarationType::Brush);
    EXPECT_STREQ(d->fileName, "pic.jpg");
    EXPECT_EQ(d->dataSize, 300u);
    EXPECT_EQ(d->transparency, 0xFF00FF);
    EXPECT_EQ(d->line, 12u);
    EXPECT_EQ(d->brush[0], 64);
    EXPECT_EQ(d->brush[4], 128);
    // The assignment inside the check moves to the next entry and ends the test before a null
    // pointer could be read.
    ASSERT_NE(d = d->next, nullptr);
    EXPECT_EQ(d->type, DeclarationType::Anim);
    EXPECT_EQ(d->fileName, nullptr);
    EXPECT_EQ(d->animFromDisk, 1);
    ASSERT_NE(d = d->next, nullptr);
    EXPECT_EQ(d->button[0], 10);
    EXPECT_EQ(d->button[3], 40);
    ASSERT_NE(d = d->next, nullptr);
    EXPECT_STREQ(d->fileName, "loop.wav");
    EXPECT_EQ(d->sprite[2], 8);
    EXPECT_EQ(d->sprite[5], -3);
    EXPECT_EQ(d->next, nullptr);
}

// The file record stands directly behind the anim record to show where reading went on. If the
// loader took a from-disk byte that is not there, the fields of the file record would shift and
// its id would not be 4.
TEST_F(AppletTest, AnimDeclarationsCarryTheFromDiskByteOnlyAfterVersion3) {
    AppletWriter w;
    Declaration anim;
    anim.type = DeclarationType::Anim;
    anim.id = 9;
    Declaration file;
    file.type = DeclarationType::File;
    file.id = 4;
    w.Declarations({anim, file}, 0);
    w.Script(Script());
    ASSERT_EQ(Open(w.bytes()), kOk);
    ASSERT_NE(Declarations(), nullptr);
    ASSERT_NE(Declarations()->next, nullptr);
    EXPECT_EQ(Declarations()->next->id, 4u);
}

TEST_F(AppletTest, IncludeRangesBecomeTheErrorPositionList) {
    AppletWriter w;
    w.IncludeRanges({{0, 9, 0, "main.kls"}, {10, 14, 3, "inc/lib.kls"}});
    w.Script(Script());
    ASSERT_EQ(Open(w.bytes()), kOk);
    const IncludeRange* r = IncludeRanges();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->fileName, "main.kls");
    ASSERT_NE(r = r->next, nullptr);
    EXPECT_EQ(r->firstLine, 10u);
    EXPECT_EQ(r->lastLine, 14u);
    EXPECT_EQ(r->sourceStart, 3u);
    EXPECT_STREQ(r->fileName, "inc/lib.kls");
}

// The codes tell three situations apart: the start is not accepted as an applet, a section number
// is unknown, or the data cannot be read to its end. Texts too long for their field share the last
// code, kErrUnexpectedEof.
TEST_F(AppletTest, BrokenContainersEndWithTheirCodes) {
    auto magic = [] { return AppletWriter(); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ErrorCode code;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, kErrNotAnApplet});
    // A new writer already holds the magic, and nothing follows it here. That is reported as not
    // an applet, whereas the magic plus one whole section but no script gives kErrUnexpectedEof.
    cases.push_back({"magic only", magic().bytes(), kErrNotAnApplet});
    cases.push_back({"wrong magic", {'K', 'L', 'B', 0, 3, 0, 1}, kErrNotAnApplet});
    {
        AppletWriter w = magic();
        w.DisplaySize(1, 1);
        cases.push_back({"no script section", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.U8(26);
        cases.push_back({"unknown section", w.bytes(), kErrUnknownSection});
    }
    {
        AppletWriter w = magic();
        // Section writes only the section's start, which lets the test supply an incomplete body
        // by hand.
        w.Section(SectionKind::DisplaySize);
        w.U8(1);
        cases.push_back({"truncated size", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.Section(SectionKind::Script);
        w.U32(1000);
        w.Raw({1, 2, 3});
        cases.push_back({"script longer than the file", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.Section(SectionKind::Declarations);
        // The count promises a million records but one byte follows. The load must end with the
        // code for missing data, whatever the count says.
        w.U32(1000000);
        w.U8(1);
        cases.push_back({"declarations cut short", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.Section(SectionKind::Info1);
        w.Raw(std::vector<uint8_t>(20, 'i'));
        cases.push_back({"info text without NUL", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        // Unlike a title, an info text that does not fit is refused instead of cut.
        w.InfoText(2, std::string(256, 'i'));
        w.Script(Script());
        cases.push_back({"info text longer than its field", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.IncludeRanges({{0, 1, 0, std::string(128, 'f')}});
        w.Script(Script());
        cases.push_back({"include file name longer than its field", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.Section(SectionKind::IncludeRanges);
        w.U32(1);
        w.U32(0);
        w.U32(5);
        w.U32(0);
        w.Raw({'a', 'b'});
        cases.push_back({"include file name runs past the data", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.Section(SectionKind::Labels);
        // Two labels are announced. The first is complete with 7 and its name, the second stops
        // after its number.
        w.U32(2);
        w.U32(7);
        w.Text("ok");
        w.U32(8);
        cases.push_back({"label record cut short", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        // One character more than the 247 that LabelsBecomeTheLabelsTable loads successfully.
        w.Labels({{std::string(248, 'l'), 3}});
        w.Script(Script());
        cases.push_back({"label name longer than its field", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        Declaration d;
        d.type = DeclarationType::Sample;
        // The record itself is complete, but its name offset points far behind the end of this
        // small file.
        d.nameOffset = 100000;
        d.nameLength = 10;
        w.Declarations({d}, 0);
        w.Script(Script());
        cases.push_back({"declaration name outside the file", w.bytes(), kErrUnexpectedEof});
    }
    {
        AppletWriter w = magic();
        w.Section(SectionKind::Backfill);
        w.U8(2);
        w.U32(1);
        cases.push_back({"backfill cut short", w.bytes(), kErrUnexpectedEof});
    }
    for (const Case& c : cases) {
        // A load that fails may already have stored earlier sections, so each case starts from
        // fresh defaults.
        ResetState();
        EXPECT_EQ(Open(c.bytes), c.code) << c.what;
    }
}

TEST_F(AppletTest, MissingAndUnreadableFiles) {
    // The path is set by hand because Open would create the file first. The error text is the full
    // path for a missing file, but only the file name for one that is not an applet.
    std::snprintf(state.scriptPath, sizeof state.scriptPath, "%s", dir.File("nope.kla").c_str());
    EXPECT_EQ(OpenApplet(&state, L), kErrFileDoesNotExist);
    EXPECT_EQ(std::string(Errors.argText), dir.File("nope.kla"));
    std::vector<uint8_t> junk = {'h', 'e', 'l', 'l', 'o', '!'};
    EXPECT_EQ(Open(junk, "junk.txt"), kErrNotAnApplet);
    EXPECT_STREQ(Errors.argText, "junk.txt");
}

// The offsets from the writer count from the magic and know nothing of the 5000 bytes in front.
// The loader has to add appletOffset, or it would look for the name "bg.png" among the 0x90 filler
// bytes.
TEST_F(AppletTest, AppendedAppletsCountFromTheirMagic) {
    AppletWriter w;
    auto places = w.AddDataBlock({{"bg.png", {1, 2, 3, 4}}});
    Declaration d;
    d.type = DeclarationType::BGPic;
    d.id = 1;
    d.nameOffset = places[0].nameOffset;
    d.nameLength = places[0].nameLength;
    w.Declarations({d}, 0);
    w.Title("Appended");
    w.Script(Script());
    std::vector<uint8_t> program(5000, 0x90);
    for (uint8_t b : w.bytes()) program.push_back(b);
    state.appletOffset = 5000;
    ASSERT_EQ(Open(program, "prog"), kOk);
    EXPECT_STREQ(state.title, "Appended");
    ASSERT_NE(Declarations(), nullptr);
    EXPECT_STREQ(Declarations()->fileName, "bg.png");

    // An offset at or beyond the end of the program: not an applet.
    ResetState();
    state.appletOffset = 10000;
    EXPECT_EQ(Open(program, "prog"), kErrNotAnApplet);
}

// The paths are relative to sub/deep, so the directory is set again before each case. The last one
// differs in letter case from the names on disk and opens only if the lookup ignores case.
TEST_F(AppletTest, RelativePathsOpenFromTheirDirectory) {
    AppletWriter w;
    w.Title("Sub");
    w.Script(Script());
    dir.Write("sub/deep/app.kla", std::vector<unsigned char>(w.bytes().begin(), w.bytes().end()));
    ASSERT_EQ(chdir(dir.File("sub/deep").c_str()), 0);
    struct Case {
        const char* path;
        const char* cwdAfter;
    } cases[] = {{"app.kla", "sub/deep"}, {"./app.kla", "sub/deep"}, {"../deep/app.kla", "sub/deep"},
                 {"../../sub/DEEP/App.kla", "sub/deep"}};
    for (const Case& c : cases) {
        ASSERT_EQ(chdir(dir.File("sub/deep").c_str()), 0);
        ResetState();
        std::snprintf(state.scriptPath, sizeof state.scriptPath, "%s", c.path);
        EXPECT_EQ(OpenApplet(&state, L), kOk) << c.path;
        EXPECT_STREQ(state.title, "Sub") << c.path;
        // Linked files name the container so that it opens from here.
        std::string container = AppletFilePath(c.path);
        // No directory change comes between OpenApplet and this call, so the container name must
        // work from wherever OpenApplet left the process.
        FileHandle* h = FileOpen(container.c_str(), kFileRead);
        EXPECT_NE(h, nullptr) << container;
        if (h) FileClose(h);
    }
    // A bare file name and an absolute path both come back unchanged.
    EXPECT_EQ(AppletFilePath("app.kla"), "app.kla");
    EXPECT_EQ(AppletFilePath("/abs/app.kla"), "/abs/app.kla");
    // "../app.kla" from a subdirectory names the file one level up.
    ASSERT_EQ(chdir(dir.File("sub/deep/").c_str()), 0);
    dir.Write("sub/app.kla", std::vector<unsigned char>(w.bytes().begin(), w.bytes().end()));
    ResetState();
    std::snprintf(state.scriptPath, sizeof state.scriptPath, "%s", "../app.kla");
    EXPECT_EQ(OpenApplet(&state, L), kOk);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// Labels are looked up without regard to case, so "Menu_Loop" is found in capitals and in small
// letters. The name of 247 characters is the longest that fits, and an unknown label gives -1.
TEST_F(AppletTest, LabelsBecomeTheLabelsTable) {
    applet::AppletWriter w;
    std::string longName(247, 'L');
    w.Labels({{"start", 3}, {"Menu_Loop", 17}, {longName, 21}});
    w.Script(Script());
    ASSERT_EQ(Open(w.bytes()), kOk);
    EXPECT_EQ(FindLabel(L, "start"), 3);
    EXPECT_EQ(FindLabel(L, "MENU_LOOP"), 17);
    EXPECT_EQ(FindLabel(L, "menu_loop"), 17);
    EXPECT_EQ(FindLabel(L, longName.c_str()), 21);
    EXPECT_EQ(FindLabel(L, "other"), -1);
}

}  // namespace
}  // namespace kal
