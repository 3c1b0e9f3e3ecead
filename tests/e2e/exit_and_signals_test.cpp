// The player and kalimbra run as a shell, make or CI see them: the exit
// status of every way a run ends, and what SIGINT and SIGTERM do to a
// running player and to kalimbra run (headless; the window system's boxes
// are in signals_window_test.cpp).
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>

#include "support/background_process.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

const std::vector<std::string> kHeadless = {"KALIMBRA_BACKEND=headless"};

bool Build(const TempDir& dir, const std::string& script) {
    ProcessResult r = RunProcess({BinPath("kalimbra"), "build", script}, {dir.path(), {}, {}, 60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return r.exitStatus == 0;
}

TEST(ExitStatus, IsOneExactlyWhenTheRunEndedWithAnErrorReport) {
    TempDir dir;
    dir.Write("fine.kls", "x = 1 + 1\n");
    dir.Write("div.kls", "x = 1 / 0\n");
    dir.Write("waits.kls", "Wait(100, #SECONDS)\nDebugPrint(\"not reached\")\n");
    dir.Write("close.events", "200 close\n");
    for (const char* s : {"fine.kls", "div.kls", "waits.kls"}) ASSERT_TRUE(Build(dir, s));
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        const char* why;
    } cases[] = {
        {{"fine.kla"}, {}, 0, "a normal end"},
        {{}, {}, 0, "a bare start"},
        {{"waits.kla"}, {"KALIMBRA_EVENTS=close.events"}, 0, "the user's quit"},
        {{"div.kla"}, {}, 1, "Division by zero!"},
        {{"nothere.kla"}, {}, 1, "a missing applet"},
        {{"-BACKFILL", "TEXTURE", "fine.kla"}, {}, 1, "wrong options"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{BinPath("kalimbra-player"), "-QUIET"};
        if (c.args.empty()) argv.pop_back();
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::vector<std::string> env = kHeadless;
        env.insert(env.end(), c.env.begin(), c.env.end());
        ProcessResult r = RunProcess(argv, {dir.path(), env, {}, 60});
        EXPECT_EQ(r.exitStatus, c.status) << c.why << "\n" << r.err;
        EXPECT_EQ(r.out.find("not reached"), std::string::npos) << c.why;
    }
    // kalimbra run passes the player's status on.
    ProcessResult r = RunProcess({BinPath("kalimbra"), "run", "div.kls", "-QUIET"}, {dir.path(), kHeadless, {}, 60});
    EXPECT_EQ(r.exitStatus, 1) << r.err;
}

TEST(PlayerCommandLine, HelpAndVersionPrintAndEndWithStatusZero) {
    for (const char* option : {"--help", "-h"}) {
        ProcessResult r = RunProcess({BinPath("kalimbra-player"), option});
        EXPECT_EQ(r.exitStatus, 0) << option;
        EXPECT_EQ(r.out.rfind("usage: kalimbra-player", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("-FULLSCREEN"), std::string::npos);
        EXPECT_NE(r.out.find("KALIMBRA_BACKEND"), std::string::npos);
        EXPECT_NE(r.out.find("KALIMBRA_EVENTS"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), "--version"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.rfind("kalimbra-player ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
}

// A player that a signal stops: it ends by that signal, at once, whatever
// its script does.
TEST(Signals, EndTheHeadlessPlayerPromptlyByTheSignal) {
    TempDir dir;
    // Each says it runs before it loops: the signal comes while the script
    // runs, not while the player starts.
    dir.Write("busy.kls", "DebugPrint(\"running\")\nRepeat\n  a = a + 1\nForever\n");
    dir.Write("waits.kls", "DebugPrint(\"running\")\nRepeat\n  Wait(1000, #SECONDS)\nForever\n");
    ASSERT_TRUE(Build(dir, "busy.kls"));
    ASSERT_TRUE(Build(dir, "waits.kls"));
    for (const char* applet : {"busy.kla", "waits.kla"}) {
        for (int sig : {SIGINT, SIGTERM}) {
            const std::string output = dir.File("output.txt");
            std::remove(output.c_str());
            BackgroundProcess player({BinPath("kalimbra-player"), "-QUIET", applet}, {dir.path(), kHeadless, {}, 60},
                                     output);
            ASSERT_TRUE(WaitFor(15000, [&] { return ReadFileText(output).find("running") != std::string::npos; }))
                << applet;
            ASSERT_TRUE(player.Signal(sig));
            ASSERT_TRUE(player.Wait(5000)) << applet << " " << sig;
            EXPECT_TRUE(player.EndedBySignal(sig)) << applet << " status " << player.exitStatus();
        }
    }
}

// The player kalimbra run started: the pid of kalimbra's only child.
pid_t PlayerOf(const BackgroundProcess& run) {
    pid_t player = 0;
    WaitFor(10000, [&] {
        std::vector<pid_t> children = ChildProcesses(run.pid());
        player = children.size() == 1 ? children[0] : 0;
        return player != 0;
    });
    return player;
}

// The hidden applets of kalimbra run left in a folder.
int RunAppletsIn(const TempDir& dir) {
    ProcessResult r = RunProcess({"/bin/sh", "-c", "find . -name '.??????.*.kla' | wc -l"}, {dir.path(), {}, {}, 10});
    return std::atoi(r.out.c_str());
}

TEST(KalimbraRun, PassesSignalsOnToThePlayerAndRemovesItsApplet) {
    TempDir dir;
    dir.Write("busy.kls", "Repeat\n  a = a + 1\nForever\n");
    for (int sig : {SIGINT, SIGTERM}) {
        BackgroundProcess run({BinPath("kalimbra"), "run", "busy.kls", "-QUIET"}, {dir.path(), kHeadless, {}, 60});
        pid_t player = PlayerOf(run);
        ASSERT_NE(player, 0);
        EXPECT_EQ(RunAppletsIn(dir), 1);
        ASSERT_TRUE(run.Signal(sig));
        ASSERT_TRUE(run.Wait(5000)) << sig;
        EXPECT_TRUE(run.EndedBySignal(sig)) << run.exitStatus();
        EXPECT_TRUE(WaitFor(2000, [&] { return !ProcessRuns(player); })) << "the player runs on";
        EXPECT_EQ(RunAppletsIn(dir), 0);
    }
}

TEST(KalimbraRun, KilledOutrightItStillTakesThePlayerWithIt) {
    TempDir dir;
    dir.Write("busy.kls", "Repeat\n  a = a + 1\nForever\n");
    BackgroundProcess run({BinPath("kalimbra"), "run", "busy.kls", "-QUIET"}, {dir.path(), kHeadless, {}, 60});
    pid_t player = PlayerOf(run);
    ASSERT_NE(player, 0);
    ASSERT_TRUE(run.Signal(SIGKILL));
    ASSERT_TRUE(run.Wait(5000));
    EXPECT_TRUE(WaitFor(5000, [&] { return !ProcessRuns(player); })) << "the player runs on";
}

// kalimbra run is kalimbra build and the player: the script runs in its
// own folder, reads its files there by their relative names and leaves
// the files it writes there.
TEST(KalimbraRun, PlaysInTheScriptsFolderWithItsRelativeNames) {
    TempDir dir;
    dir.Write("game/data/people.csv", "Ann;Bob\n");
    dir.Write("game/main.kls",
              "OpenFile(1, \"data/people.csv\")\n"
              "line = ReadLine(1)\n"
              "CloseFile(1)\n"
              "OpenFile(2, \"out/result.txt\", #MODE_WRITE)\n"
              "WriteLine(2, \"read \" .. line)\n"
              "CloseFile(2)\n");
    dir.Write("game/out/.keep", "");
    for (const std::string& cwd : {dir.path(), dir.File("game/out")}) {
        std::string script = cwd == dir.path() ? "game/main.kls" : "../main.kls";
        std::remove(dir.File("game/out/result.txt").c_str());
        ProcessResult r = RunProcess({BinPath("kalimbra"), "run", script, "-QUIET"}, {cwd, kHeadless, {}, 60});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadFileText(dir.File("game/out/result.txt")), "read Ann;Bob\r\n") << cwd;  // WriteLine ends lines with CR LF
    }
    EXPECT_EQ(RunAppletsIn(dir), 0);
}

}  // namespace
}  // namespace kal::test

namespace kal::test {
namespace {

// Saving the frames shown must not change what the error report says.
TEST(ErrorReport, IsTheSameWithAndWithoutFrameCapture) {
    TempDir dir;
    dir.Write("main.kls", "x = 1\nNoSuchFunction(x)\n");
    ASSERT_TRUE(Build(dir, "main.kls"));
    ProcessResult plain = RunProcess({BinPath("kalimbra-player"), "-QUIET", "main.kla"}, {dir.path(), kHeadless, {}, 60});
    std::vector<std::string> env = kHeadless;
    env.push_back("KALIMBRA_FRAMES_DIR=" + dir.path());
    ProcessResult captured = RunProcess({BinPath("kalimbra-player"), "-QUIET", "main.kla"}, {dir.path(), env, {}, 60});
    EXPECT_EQ(plain.exitStatus, 1);
    EXPECT_EQ(plain.err, "Function nosuchfunction() not found!\nFile: main.kls (current line: 2)\n");
    EXPECT_EQ(captured.err, plain.err);
    EXPECT_FALSE(ReadFileBytes(dir.File("final.png")).empty());
}

}  // namespace
}  // namespace kal::test
