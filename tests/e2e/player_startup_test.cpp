// The player program as a user starts it: exit status, what reaches the
// terminal, and stand-alone programs made by appending an applet.
#include <gtest/gtest.h>

#include <string>

#include "applet/applet_writer.h"
#include "applet/attach.h"
#include "asm/assembler.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

using test::BinPath;
using test::ProcessOptions;
using test::ProcessResult;
using test::RunProcess;
using test::TempDir;

// Puts the player's path in front of args and runs it inside dir, so relative names such as
// "new.kla" are found there and come back in the messages without a directory. Tests that need
// another program or working directory call RunProcess themselves.
ProcessResult Player(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> argv{BinPath("kalimbra-player")};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.workingDir = dir.path();
    options.env = {"TMPDIR=" + dir.path(), "KALIMBRA_BACKEND=headless"};
    return RunProcess(argv, options);
}

// Takes the bytes the writer holds at the time of the call, so w must be complete: a part added
// afterwards does not reach the file.
std::string WriteApplet(const TempDir& dir, const std::string& name, const applet::AppletWriter& w) {
    return dir.Write(name, std::vector<unsigned char>(w.bytes().begin(), w.bytes().end()));
}

// The script is the four-byte signature with no function behind it. That is enough for tests in
// which the version check ends the run before the script is loaded; a test that has to get further
// uses EmptyScript.
applet::AppletWriter VersionApplet(uint8_t major, uint8_t minor) {
    applet::AppletWriter w;
    w.Version(major, minor);
    w.Script({0x1B, 'K', 'L', 'B'});
    return w;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A mistake in the text marks the test as failed with its line and
// message, and the caller carries on with whatever bytes there are.
std::vector<uint8_t> Assembled(const std::string& text) {
    assembly::AssemblyResult r = assembly::Assemble(text);
    EXPECT_TRUE(r.ok) << r.line << ": " << r.message;
    return r.bytes;
}

// The main function returns at once.
std::vector<uint8_t> EmptyScript() { return Assembled(".function\n.registers 2\n  RETURN r0 1\n.end\n"); }

// An empty command line counts as success: status 0 and nothing on either stream, unlike a named
// file that is missing, which gives 1.
TEST(PlayerStartup, NoArgumentsEndsAtOnceWithoutOutput) {
    TempDir dir;
    ProcessResult r = Player({}, dir);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(PlayerStartup, StartupFailuresAreReportedAndExitOne) {
    TempDir dir;
    dir.Write("notes.txt", std::string("just text\n"));
    // Writing a file inside it makes "folder" exist as a directory. The player must answer for it
    // as it does for a path that is not there.
    dir.Write("folder/inside.txt", std::string("x"));
    // The last three cases pass this applet along with bad options. They expect the option's
    // message and not the version message, so the options must be judged before the applet's
    // version is.
    WriteApplet(dir, "new.kla", VersionApplet(3, 1));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"missing.kla"}, "File missing.kla does not exist!\n"},
        {{"folder"}, "File folder does not exist!\n"},
        {{"notes.txt"}, "notes.txt is no Kalimbra applet!\n"},
        {{"new.kla"}, "This applet requires at least Kalimbra 3.1!\n"},
        {{"-FULLSCREEN", "-OWNSCREEN", "new.kla"}, "Wrong arguments specified!\n"},
        {{"-BACKFILL", "TEXTURE", "new.kla"}, "Wrong backfill configuration!\n"},
        {{"-EXETYPE", "AMIGA", "new.kla"}, "Unknown executable type specified!\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Player(c.args, dir);
        EXPECT_EQ(r.exitStatus, 1) << c.message;
        // rfind with position 0 finds the message only at the very start, so this is a prefix
        // test. The rest of the report, such as its "File:" line, is left open here.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
}

TEST(PlayerStartup, ProgressLinesGoToStandardOutputUnlessQuiet) {
    TempDir dir;
    WriteApplet(dir, "new.kla", VersionApplet(4, 0));
    ProcessResult r = Player({"new.kla"}, dir);
    // The line ends without "done" because the version check fails while the script is being
    // opened. No script line has run by then, hence "---" and -1 in the report below.
    EXPECT_EQ(r.out, "Opening script new.kla...\n");
    EXPECT_EQ(r.err.rfind("This applet requires at least Kalimbra 4.0!\nFile: --- (current line: -1)", 0), 0u) << r.err;
    r = Player({"-QUIET", "new.kla"}, dir);
    EXPECT_EQ(r.out, "");
}

// The second round adds a file that does not exist. Status 0 and an empty error stream show that
// the export ends the run before the file name is looked at.
TEST(PlayerStartup, CommandExportWritesTheListAndOpensNothing) {
    TempDir dir;
    for (auto args : {std::vector<std::string>{"-PRIVATE1"}, std::vector<std::string>{"-PRIVATE1", "missing.kla"}}) {
        ProcessResult r = Player(args, dir);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        std::string exported = test::ReadFileText(dir.File("kl.exp"));
        // Guards the subtraction below: with 4 bytes, size() - 6 would wrap round to a huge
        // position and substr would throw.
        ASSERT_GE(exported.size(), 6u);
        EXPECT_EQ(exported.substr(exported.size() - 6), "::end\n");
        // Without this the second round could pass on the file that the first one left behind.
        std::remove(dir.File("kl.exp").c_str());
    }
}

// The version numbers tell the two applets apart: the appended one asks for 3.1, other.kla for
// 2.0. A report that starts with 3.1 in both rounds proves that the file on the command line was
// not run instead.
TEST(PlayerStartup, AppendedAppletRunsInPlaceOfTheCommandLineFile) {
    TempDir dir;
    std::string program = dir.File("standalone");
    applet::AppletWriter w = VersionApplet(3, 1);
    // AttachApplet returns an error text, and an empty one means success. Without the program file
    // there is nothing to start, so the test stops here on failure.
    ASSERT_EQ(applet::AttachApplet(BinPath("kalimbra-player"), w.bytes(), program), "");
    WriteApplet(dir, "other.kla", VersionApplet(2, 0));
    for (auto extra : {std::vector<std::string>{}, std::vector<std::string>{"other.kla"}}) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ProcessResult r = RunProcess(argv, {dir.path(), {"KALIMBRA_BACKEND=headless"}, {}, 60});
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.out, "");  // an appended applet runs quietly
        EXPECT_EQ(r.err.rfind("This applet requires at least Kalimbra 3.1!", 0), 0u) << r.err;
    }
}

// A hundred equal bytes hold no marker. Any text but the empty one counts as a refusal; the
// wording is left open.
TEST(PlayerStartup, AttachRefusesAProgramWithoutMarker) {
    TempDir dir;
    std::string fake = dir.Write("fake", std::string(100, 'x'));
    EXPECT_NE(applet::AttachApplet(fake, {}, dir.File("out")), "");
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(PlayerStartup, ScriptRunsAndEndsWithoutBox) {
    TempDir dir;
    applet::AppletWriter w;
    w.Script(EmptyScript());
    WriteApplet(dir, "ok.kla", w);
    ProcessResult r = Player({"ok.kla"}, dir);
    EXPECT_EQ(r.exitStatus, 0);
    // Pins the order of the three steps, each closed by "done". Only the start of the output is
    // compared, so further lines may follow.
    EXPECT_EQ(r.out.rfind("Opening script ok.kla...done\nCompiling script...done\nLoading applet ok.kla...done\n", 0), 0u)
        << r.out;
    EXPECT_EQ(r.err, "");
}

// Three applets show where the option is refused. With a good one the refusal is the error; with a
// missing file or a bad signature the applet's own error comes first, so the refusal must wait
// until loading has succeeded.
TEST(PlayerStartup, CompileOptionIsRefusedAfterTheScriptLoaded) {
    TempDir dir;
    applet::AppletWriter good;
    good.Script(EmptyScript());
    WriteApplet(dir, "ok.kla", good);
    ProcessResult r = Player({"-COMPILE", "out.exe", "ok.kla"}, dir);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind("Compilation is not possible with KalimbraPlayer!\n", 0), 0u) << r.err;
    // A broken applet is reported first.
    r = Player({"-COMPILE", "out.exe", "missing.kla"}, dir);
    EXPECT_EQ(r.err.rfind("File missing.kla does not exist!", 0), 0u) << r.err;
    applet::AppletWriter bad;
    // Differs from the signature in VersionApplet by its last byte only, so the signature check is
    // what has to catch it.
    bad.Script({0x1B, 'K', 'L', 'X'});
    WriteApplet(dir, "bad.kla", bad);
    r = Player({"-COMPILE", "out.exe", "bad.kla"}, dir);
    EXPECT_EQ(r.err.rfind("Bad bytecode signature!", 0), 0u) << r.err;
}

TEST(PlayerStartup, RuntimeErrorNamesSourceFileLineAndFunction) {
    TempDir dir;
    applet::AppletWriter w;
    w.IncludeRanges({{0, 9, 0, "main.kls"}, {10, 29, 0, "maths.kls"}});
    // The inner function carries no name of its own. "divide" appears only as the global that the
    // closure is stored in before the call, and the report must still name it.
    w.Script(Assembled(R"(
.function
.source "main.kls"
.registers 2
  .function
  .linedefined 12
  .registers 2
  .line 14
    LOAD_INT r0 1
    LOAD_INT r1 0
    DIV r0 r0 r1
    RETURN r0 1
  .end
.line 3
  MAKE_CLOSURE r0 p0
  SET_GLOBAL r0 "divide"
.line 4
  CALL r0 1 1
  RETURN r0 1
.end
)"));
    WriteApplet(dir, "err.kla", w);
    ProcessResult r = Player({"-QUIET", "err.kla"}, dir);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "Division by zero!\nFile: maths.kls (current line: 5 - In function: divide)\n");
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// An applet whose file declaration opens a linked file.
applet::AppletWriter LinkedFileApplet() {
    applet::AppletWriter w;
    // The block comes first because the declaration needs the places it returns: where the name
    // and the contents lie, and how long each is.
    auto places = w.AddDataBlock({{"notes.txt", {'h', 'i', '\n'}}});
    applet::Declaration d;
    d.type = DeclarationType::File;
    d.id = 1;
    d.nameOffset = places[0].nameOffset;
    d.nameLength = places[0].nameLength;
    d.dataOffset = places[0].dataOffset;
    d.dataSize = places[0].dataSize;
    w.Declarations({d}, 0);
    w.Script(EmptyScript());
    return w;
}

// No notes.txt is written to disk, so the declaration can succeed only with the copy inside the
// applet. The last case spells the path in another letter case and must still work.
TEST(PlayerStartup, LinkedFilesOpenWhateverPathNamesTheApplet) {
    TempDir dir;
    WriteApplet(dir, "sub/deep/app.kla", LinkedFileApplet());
    // Exists only to create sub/other, the directory from which "../deep/app.kla" is tried.
    dir.Write("sub/other/.keep", std::string());
    struct Case {
        std::string workingDir;
        std::string path;
    } cases[] = {
        {dir.File("sub/deep"), "app.kla"},
        {dir.File("sub/deep"), "./app.kla"},
        {dir.path(), "sub/deep/app.kla"},
        {dir.path(), "./sub/deep/app.kla"},
        {dir.File("sub/other"), "../deep/app.kla"},
        {dir.path(), dir.File("sub/deep/app.kla")},
        {dir.path(), "SUB/Deep/APP.kla"},
    };
    for (const Case& c : cases) {
        ProcessResult r = RunProcess({BinPath("kalimbra-player"), "-QUIET", c.path},
                                     {c.workingDir, {"KALIMBRA_BACKEND=headless"}, {}, 60});
        EXPECT_EQ(r.exitStatus, 0) << c.path;
        EXPECT_EQ(r.err, "") << c.path;
    }
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(PlayerStartup, AFailingDeclarationNamesItsLineAndCommand) {
    TempDir dir;
    applet::AppletWriter w;
    // The linked file has a name but no contents, which is what makes loading the brush fail.
    auto places = w.AddDataBlock({{"missing.png", {}}});
    w.IncludeRanges({{0, 99, 0, "main.kls"}});
    applet::Declaration brush;
    brush.type = DeclarationType::Brush;
    brush.id = 1;
    brush.nameOffset = places[0].nameOffset;
    brush.nameLength = places[0].nameLength;
    brush.line = 11;
    w.Declarations({brush}, 0);
    w.Script(EmptyScript());
    WriteApplet(dir, "decl.kla", w);
    ProcessResult r = Player({"decl.kla"}, dir);
    EXPECT_EQ(r.exitStatus, 1);
    // The last line lacks "done": the declaration fails while the applet is loading, before its
    // script starts.
    EXPECT_EQ(r.out, "Opening script decl.kla...done\nCompiling script...done\nLoading applet decl.kla...\n");
    // Skips the first line, the loader's message, so that its wording stays open. The text from
    // the newline on must match exactly, so the message has to fit on one line.
    size_t second = r.err.find('\n');
    ASSERT_NE(second, std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(second), "\nFile: main.kls (current line: 12 - In function: LoadBrush)\n") << r.err;
}

}  // namespace
}  // namespace kal
