// The player program as a user starts it: exit status, what reaches the
// terminal, and stand-alone programs made by appending an applet.
#include <gtest/gtest.h>

#include <string>

#include "applet/applet_writer.h"
#include "applet/attach.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

using test::BinPath;
using test::ProcessOptions;
using test::ProcessResult;
using test::RunProcess;
using test::TempDir;

ProcessResult Player(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> argv{BinPath("kalimbra-player")};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.workingDir = dir.path();
    options.env = {"TMPDIR=" + dir.path()};
    return RunProcess(argv, options);
}

std::string WriteApplet(const TempDir& dir, const std::string& name, const applet::AppletWriter& w) {
    return dir.Write(name, std::vector<unsigned char>(w.bytes().begin(), w.bytes().end()));
}

applet::AppletWriter VersionApplet(uint8_t major, uint8_t minor) {
    applet::AppletWriter w;
    w.Version(major, minor);
    w.Script({0x1B, 'K', 'L', 'B'});
    return w;
}

TEST(PlayerStartup, NoArgumentsEndsAtOnceWithoutOutput) {
    TempDir dir;
    ProcessResult r = Player({}, dir);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(PlayerStartup, StartupFailuresAreReportedAndExitZero) {
    TempDir dir;
    dir.Write("notes.txt", std::string("just text\n"));
    WriteApplet(dir, "new.kla", VersionApplet(3, 1));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"missing.kla"}, "File missing.kla does not exist!\n"},
        {{"notes.txt"}, "notes.txt is no Kalimbra applet!\n"},
        {{"new.kla"}, "This applet requires at least Kalimbra 3.1!\n"},
        {{"-FULLSCREEN", "-OWNSCREEN", "new.kla"}, "Wrong arguments specified!\n"},
        {{"-BACKFILL", "TEXTURE", "new.kla"}, "Wrong backfill configuration!\n"},
        {{"-EXETYPE", "AMIGA", "new.kla"}, "Unknown executable type specified!\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Player(c.args, dir);
        EXPECT_EQ(r.exitStatus, 0) << c.message;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
}

TEST(PlayerStartup, ProgressLinesGoToStandardOutputUnlessQuiet) {
    TempDir dir;
    WriteApplet(dir, "new.kla", VersionApplet(4, 0));
    ProcessResult r = Player({"new.kla"}, dir);
    EXPECT_EQ(r.out, "Opening script new.kla...\n");
    EXPECT_EQ(r.err.rfind("This applet requires at least Kalimbra 4.0!\nFile: --- (current line: -1)", 0), 0u) << r.err;
    r = Player({"-QUIET", "new.kla"}, dir);
    EXPECT_EQ(r.out, "");
}

TEST(PlayerStartup, CommandExportWritesTheListAndOpensNothing) {
    TempDir dir;
    for (auto args : {std::vector<std::string>{"-PRIVATE1"}, std::vector<std::string>{"-PRIVATE1", "missing.kla"}}) {
        ProcessResult r = Player(args, dir);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        std::string exported = test::ReadFileText(dir.File("kl.exp"));
        ASSERT_GE(exported.size(), 6u);
        EXPECT_EQ(exported.substr(exported.size() - 6), "::end\n");
        std::remove(dir.File("kl.exp").c_str());
    }
}

TEST(PlayerStartup, AppendedAppletRunsInPlaceOfTheCommandLineFile) {
    TempDir dir;
    std::string program = dir.File("standalone");
    applet::AppletWriter w = VersionApplet(3, 1);
    ASSERT_EQ(applet::AttachApplet(BinPath("kalimbra-player"), w.bytes(), program), "");
    WriteApplet(dir, "other.kla", VersionApplet(2, 0));
    for (auto extra : {std::vector<std::string>{}, std::vector<std::string>{"other.kla"}}) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ProcessResult r = RunProcess(argv, {dir.path(), {}, {}, 60});
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, "");  // an appended applet runs quietly
        EXPECT_EQ(r.err.rfind("This applet requires at least Kalimbra 3.1!", 0), 0u) << r.err;
    }
}

TEST(PlayerStartup, AttachRefusesAProgramWithoutMarker) {
    TempDir dir;
    std::string fake = dir.Write("fake", std::string(100, 'x'));
    EXPECT_NE(applet::AttachApplet(fake, {}, dir.File("out")), "");
}

}  // namespace
}  // namespace kal
