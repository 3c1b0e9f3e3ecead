// Declared objects as a user meets them: applets built with kalimbra build
// and played headless, each kind of declaration loaded from the applet and
// from disk, the error report of a failing declaration, and a brush and a
// sprite of one file decoded once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "startup/driver.h"
#include "support/frame_match.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

namespace fs = std::filesystem;

// Copies files of the examples (pictures, anims, sounds) into dir.
void CopyExampleFiles(const TempDir& dir, const std::vector<std::string>& files) {
    // Only the file name is kept, so "pictures/scene.iff" arrives as scene.iff and scripts can
    // name it without a folder. Two entries with the same file name would clash, since copy_file
    // throws when the target exists.
    for (const std::string& f : files)
        fs::copy_file(std::string(KAL_SOURCE_DIR) + "/examples/" + f, dir.File(fs::path(f).filename()));
}

// Expects main.kls in dir and leaves main.kla beside it for Play. The result is returned unjudged;
// callers assert status 0 first, as there is nothing to play otherwise.
ProcessResult Build(const TempDir& dir) {
    return RunProcess({BinPath("kalimbra"), "build", "main.kls"}, {dir.path(), {}, {}, 60});
}

// The frames directory is dir itself, which is where tests find final.png after the run. With
// empty events the variable is left out altogether, so the script then has to end by itself or
// through an error.
ProcessResult Play(const TempDir& dir, const std::string& events) {
    std::vector<std::string> env{"KALIMBRA_BACKEND=headless", "KALIMBRA_FRAMES_DIR=" + dir.path()};
    if (!events.empty()) env.push_back("KALIMBRA_EVENTS=" + dir.Write("events.txt", events));
    return RunProcess({BinPath("kalimbra-player"), "main.kla", "-QUIET"}, {dir.path(), env, {}, 60});
}

// Where a kind has two objects, number 1 is linked into the applet and number 2 has Link = False
// and is read from disk. Each group prints a line once it has been used, so the output shows how
// far a failing run got. The closing loop waits for events, and only the key handler ends the
// script.
const char* kEveryKind = R"(@DISPLAY {Width = 320, Height = 240, Title = "Preload"}
@BGPIC 1, "scene.iff"
@BRUSH 1, "badge.png", {LoadAlpha = True}
@BRUSH 2, "tiles.bmp", {Link = False, Width = 16, Height = 8, X = 4, Y = 2}
@ANIM 1, "walker.anim", {Transparency = 0}
@ANIM 2, "spinner.anim", {Link = False, FromDisk = True}
@MUSIC 1, "music.ogg"
@MUSIC 2, "tune.mod", {Link = False}
@SAMPLE 1, "pluck.wav"
@SAMPLE 2, "drums.8svx", {Link = False}
@BUTTON 1, 10, 10, 50, 50
@KEYDOWN 1, "x"
@SPRITE 1, "balls.bmp", {Width = 16, Height = 16, Frames = 4, FPR = 4, Transparency = $FF00FF}
@SPRITE 2, "photo.jpg", {Link = False}
@FILE 1, "notes.txt"
@FILE 2, "disk.txt", {Link = False}

DebugPrint("bgpic", GetAttribute(#BGPIC, 1, #ATTRWIDTH), GetAttribute(#BGPIC, 1, #ATTRHEIGHT))
DebugPrint("brush", GetAttribute(#BRUSH, 1, #ATTRWIDTH), GetAttribute(#BRUSH, 1, #ATTRHASALPHA),
           GetAttribute(#BRUSH, 2, #ATTRWIDTH), GetAttribute(#BRUSH, 2, #ATTRHEIGHT))
PlayAnim(1, 0, 0)
PlayAnim(2, 0, 0)
DebugPrint("anim")
PlayMusic(1)
StopMusic(1)
PlayMusic(2)
StopMusic(2)
DebugPrint("music")
PlaySample(1)
PlaySample(2)
DebugPrint("sample", IsSamplePlaying(1), IsSamplePlaying(2))
StopSample(1)
StopSample(2)
DisplaySprite(1, 0, 200, 2)
DisplaySprite(2, 200, 150)
DebugPrint("sprite")
DebugPrint("file", ReadLine(1), ReadLine(2))
Repeat
    WaitEvent
Forever
Label ONBUTTONCLICK1
    DebugPrint("button", MouseX(), MouseY())
Return
Label ONKEYDOWN1
    DebugPrint("key")
    End
Return
)";

TEST(Preload, EveryKindLoadsFromTheAppletAndFromDisk) {
    TempDir dir;
    CopyExampleFiles(dir, {"pictures/scene.iff", "pictures/badge.png", "pictures/tiles.bmp", "pictures/photo.jpg",
                           "anims/walker.anim", "anims/spinner.anim", "anims/balls.bmp", "sounds/music.ogg",
                           "sounds/tune.mod", "sounds/pluck.wav", "sounds/drums.8svx"});
    // The two notes differ in text, so the "file" line of the output shows that each object read
    // its own source.
    dir.Write("notes.txt", std::string("linked note\n"));
    dir.Write("disk.txt", std::string("note on disk\n"));
    dir.Write("main.kls", std::string(kEveryKind));
    ProcessResult built = Build(dir);
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    // The linked files travel in the applet: their sources are gone.
    for (const char* linked : {"scene.iff", "badge.png", "walker.anim", "music.ogg", "pluck.wav", "balls.bmp",
                               "notes.txt"})
        fs::remove(dir.File(linked));

    // The first click lies inside the button placed at 10, 10 and prints its position. The second,
    // at 100, 100, lies outside and must print nothing, which the full comparison of the output
    // checks. The key then ends the script; without it the player would wait on.
    ProcessResult r = Play(dir, "20000 click left 20 30\n25000 click left 100 100\n30000 key x\n");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "bgpic 320 240\n"
              "brush 64 1 16 8\n"
              "anim\n"
              "music\n"
              "sample 1 1\n"
              "sprite\n"
              "file linked note note on disk\n"
              "button 20 30\n"
              "key\n");
    // The display opened on the declared picture: the scene's sun.
    Picture frame = ReadPicture(dir.File("final.png"));
    // Stops on a wrong size, so that the pixel below is looked up in a picture of the expected
    // width.
    ASSERT_EQ(frame.width, 320);
    // The mask keeps the upper four bits of each colour channel, so small differences in shade
    // pass: 0xF3E75A, for example, would also become 0xF0E050.
    EXPECT_EQ(frame.At(250, 50) & 0xF0F0F0, 0xF0E050u);
}

struct FailingDeclaration {
    // Becomes the end of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    const char* declaration;  // stands in line 3 of main.kls
    const char* box;          // the error report without its "File:" line
    const char* command;      // named after "In function"
};

// Has no state of its own; it ties the rows of kFailures to the test below, so each row runs as a
// separate test with a fresh directory.
class FailingDeclarations : public ::testing::TestWithParam<FailingDeclaration> {};

TEST_P(FailingDeclarations, ReportTheLineAndTheCommand) {
    const FailingDeclaration& c = GetParam();
    TempDir dir;
    // Copied for every row, though only the rows with refused arguments use them: there the file
    // must load, so that the arguments are what fails.
    CopyExampleFiles(dir, {"pictures/tiles.bmp", "anims/balls.bmp"});
    // Files with a known extension that hold no such data.
    for (const char* bad : {"bad.png", "bad.anim", "bad.ogg", "bad.wav"}) dir.Write(bad, std::string("not data\n"));
    dir.Write("main.kls", std::string("; a declaration that fails\n@DISPLAY {Width = 64, Height = 64}\n") +
                              c.declaration + "\n@SAMPLE 9, \"never.wav\", {Link = False}\nDebugPrint(\"ran\")\n");
    ProcessResult built = Build(dir);
    // The build must succeed even for broken declarations: missing files are marked Link = False
    // and bad ones are linked as they are, so the error is left to the player.
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    ProcessResult r = Play(dir, "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");  // the script never ran
    EXPECT_EQ(r.err, std::string(c.box) + "\nFile: main.kls (current line: 3 - In function: " + c.command + ")\n");
}

// The loaders' own messages; a linked file is named by its declared name.
const char* kBadPicture = "Cannot load picture bad.png!\nMake sure that you have a datatype for this format!";
// Like the other box texts it has no newline at its end, because the test adds one before the
// "File:" line. The breaks inside are part of the message and are compared too.
const char* kBadAnim =
    "Cannot load animation! Make sure that you got at least\nversion 40 of animation.datatype and realtime.library!\n"
    "Please note that MorphOS does not have a datatype\nfor IFF ANIM files currently. So if you want to use\n"
    "IFF ANIM files, you need to install a datatype first,\ne.g. the IFF ANIM datatype of OS3.1!";
// The pieces are joined without anything between them, so the blank at the end of "RIFF " and the
// one before the exclamation mark both count in the comparison.
const char* kBadSample =
    "Cannot load sample bad.wav !\nMake sure you have a datatype for this sample format!\nSamples are read as RIFF "
    "WAVE, IFF 8SVX or IFF 16SV files with 8 or 16 bits per\nsample; convert other formats to one of these before "
    "linking them.";

// A row's command is the one that the report names for the declaration, which need not resemble
// its keyword: @MUSIC gives OpenMusic and @FILE gives OpenFile. In the last row only the frame
// count is wrong; the same sprite with Frames = 4 loads in the other tests.
const FailingDeclaration kFailures[] = {
    // Missing files.
    {"MissingBGPic", "@BGPIC 2, \"none.png\", {Link = False}", "Cannot read file none.png !", "LoadBGPic"},
    {"MissingBrush", "@BRUSH 1, \"none.png\", {Link = False}", "Cannot read file none.png !", "LoadBrush"},
    {"MissingAnim", "@ANIM 1, \"none.anim\", {Link = False}", "Cannot read file none.anim !", "LoadAnim"},
    {"MissingMusic", "@MUSIC 1, \"none.ogg\", {Link = False}", "Cannot read file none.ogg !", "OpenMusic"},
    {"MissingSample", "@SAMPLE 1, \"none.wav\", {Link = False}", "Cannot read file none.wav !", "LoadSample"},
    {"MissingSprite", "@SPRITE 1, \"none.png\", {Link = False}", "Cannot read file none.png !", "LoadSprite"},
    {"MissingFile", "@FILE 1, \"none.txt\", {Link = False}", "Cannot read file none.txt !", "OpenFile"},
    // Linked files of the wrong kind.
    {"BadBGPic", "@BGPIC 2, \"bad.png\"", kBadPicture, "LoadBGPic"},
    {"BadBrush", "@BRUSH 1, \"bad.png\"", kBadPicture, "LoadBrush"},
    {"BadAnim", "@ANIM 1, \"bad.anim\"", kBadAnim, "LoadAnim"},
    {"BadMusic", "@MUSIC 1, \"bad.ogg\"", "Unknown music format!", "OpenMusic"},
    {"BadSample", "@SAMPLE 1, \"bad.wav\"", kBadSample, "LoadSample"},
    {"BadSprite", "@SPRITE 1, \"bad.png\"", kBadPicture, "LoadSprite"},
    // Arguments the command refuses.
    {"BrushPartOutside", "@BRUSH 1, \"tiles.bmp\", {X = 40}", "Specified coordinates are out of range!", "LoadBrush"},
    {"BrushMaskAndAlpha", "@BRUSH 1, \"tiles.bmp\", {Transparency = 0, LoadAlpha = True}", "Mask and alpha channel are mutually exclusive!", "LoadBrush"},
    {"SpriteFramesOutside", "@SPRITE 1, \"balls.bmp\", {Width = 16, Height = 16, Frames = 9, FPR = 4}", "Brush size does not match specified arguments!",
     "LoadSprite"},
};
// Names each test after its row, as in ReportTheLineAndTheCommand/MissingBrush, where gtest would
// otherwise use the row's index.
INSTANTIATE_TEST_SUITE_P(Declarations, FailingDeclarations, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The player runs in this process, so that the decodes can be counted.
int PlayInProcess(const TempDir& dir) {
    // Changes the environment of the test process itself and is not undone, so later tests in the
    // same process find both variables set.
    setenv("KALIMBRA_BACKEND", "headless", 1);
    setenv("KALIMBRA_FRAMES_DIR", dir.path().c_str(), 1);
    std::string applet = dir.File("main.kla");
    std::vector<std::string> args{"kalimbra-player", applet, "-QUIET"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged and alive until
    // PlayerMain returns.
    for (std::string& a : args) argv.push_back(a.data());
    // Closes the list with a null pointer, as main's argv has it. The count passed on comes from
    // args and leaves it out.
    argv.push_back(nullptr);
    return PlayerMain(int(args.size()), argv.data());
}

// The script has no waiting loop, so it ends by itself and PlayerMain returns to the test.
TEST(Preload, ABrushAndASpriteOfOneFileDecodeItOnce) {
    TempDir dir;
    CopyExampleFiles(dir, {"anims/balls.bmp", "pictures/tiles.bmp"});
    fs::copy_file(dir.File("balls.bmp"), dir.File("BALLS.BMP"));  // the builder reads the names as given
    dir.Write("main.kls", std::string(R"(@DISPLAY {Width = 64, Height = 64}
@BRUSH 1, "balls.bmp"
@SPRITE 1, "balls.bmp", {Width = 16, Height = 16, Frames = 4, FPR = 4, Link = False}
@BRUSH 2, "tiles.bmp"
@BRUSH 3, "BALLS.BMP", {X = 16, Width = 16}
DisplayBrush(1, 0, 0)
DisplaySprite(1, 0, 20, 2)
DisplayBrush(3, 40, 20)
)"));
    ProcessResult built = Build(dir);
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    // Keeps the player's output out of the test's own; the captured text is fetched after the run
    // and dropped.
    testing::internal::CaptureStdout();
    // The counter runs for the whole process, so only the difference counts. The second reading
    // comes straight after the run, before ReadPicture is called below for the comparison.
    const uint64_t before = PictureDecodeCount();
    const int status = PlayInProcess(dir);
    const uint64_t decodes = PictureDecodeCount() - before;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // balls.bmp once for brush 1, sprite 1 and brush 3 (names alike but for
    // case; one on disk, two linked), tiles.bmp once.
    EXPECT_EQ(decodes, 2u);
    // Each took its own part of the one decoded picture.
    Picture balls = ReadPicture(dir.File("balls.bmp"));
    Picture frame = ReadPicture(dir.File("final.png"));
    ASSERT_EQ(balls.width, 64);
    ASSERT_EQ(frame.width, 64);
    // Compares a 16 by 16 square of each object. Brush 1 starts at the picture's left edge. Frame
    // 2 of the sprite and brush 3 with X = 16 both start at column 16, so the pixels at (0, 20)
    // and (40, 20) must both equal (16, 0) of balls.bmp. The largest column used is 40 + 15 = 55,
    // inside the width of 64 checked above.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(frame.At(x, y), balls.At(x, y)) << x << "," << y;
            ASSERT_EQ(frame.At(x, 20 + y), balls.At(16 + x, y)) << x << "," << y;
            ASSERT_EQ(frame.At(40 + x, 20 + y), balls.At(16 + x, y)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace kal::test
