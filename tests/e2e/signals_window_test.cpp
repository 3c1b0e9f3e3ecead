// SIGINT and SIGTERM against the player on a real window (a private Xvfb):
// it ends promptly with a message box open, with its error box open and
// while a dialog program it started is open, and leaves no process behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "support/background_process.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/xvfb_session.h"

namespace kal::test {
namespace {

class PlayerSignals : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = std::make_unique<XvfbSession>(1024, 768);
        if (!xvfb->Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    }

    // Builds the script as main.kla and starts the player on it.
    std::unique_ptr<BackgroundProcess> Start(const std::string& script, std::vector<std::string> env = {}) {
        dir.Write("main.kls", script);
        ProcessResult r = RunProcess({BinPath("kalimbra"), "build", "main.kls"}, {dir.path(), {}, {}, 60});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        env.push_back("KALIMBRA_BACKEND=sdl");
        env.push_back("DISPLAY=" + xvfb->Display());
        return std::make_unique<BackgroundProcess>(std::vector<std::string>{BinPath("kalimbra-player"), "-QUIET",
                                                                            "main.kla"},
                                                   ProcessOptions{dir.path(), env, {}, 60}, dir.File("output.txt"));
    }

    // Signals the player and expects it gone within a few seconds, ended
    // by the signal, with none of its children left.
    void ExpectPromptEnd(BackgroundProcess& player, int sig) {
        std::vector<pid_t> children = ChildProcesses(player.pid());
        ASSERT_TRUE(player.Signal(sig));
        ASSERT_TRUE(player.Wait(6000)) << "the player ignores signal " << sig;
        EXPECT_TRUE(player.EndedBySignal(sig)) << player.exitStatus() << "\n" << ReadFileText(dir.File("output.txt"));
        for (pid_t child : children)
            EXPECT_TRUE(WaitFor(2000, [&] { return !ProcessRuns(child); })) << "child " << child << " runs on";
    }

    std::unique_ptr<XvfbSession> xvfb;
    TempDir dir;
};

TEST_F(PlayerSignals, EndThePlayerWithItsMessageBoxOpen) {
    for (int sig : {SIGTERM, SIGINT}) {
        auto player = Start("r = SystemRequest(\"Question\", \"Go on?\", \"Yes|No\")\nDebugPrint(\"answered\", r)\n");
        ASSERT_NE(xvfb->FindWindow("Question", 15000), 0u) << ReadFileText(dir.File("output.txt"));
        ExpectPromptEnd(*player, sig);
        EXPECT_EQ(ReadFileText(dir.File("output.txt")).find("answered"), std::string::npos);
    }
}

TEST_F(PlayerSignals, EndThePlayerShowingItsErrorBox) {
    // The display has a title of its own: the window titled
    // "KalimbraPlayer" is the error box.
    auto player = Start("@DISPLAY {Title = \"Game\"}\nx = 1 / 0\n");
    ASSERT_TRUE(WaitFor(15000, [&] {
        return ReadFileText(dir.File("output.txt")).find("Division by zero!") != std::string::npos;
    }));
    ASSERT_NE(xvfb->FindWindow("KalimbraPlayer", 15000), 0u);
    ExpectPromptEnd(*player, SIGTERM);
}

// A dialog program that only waits: it notes its process id and sleeps.
TEST_F(PlayerSignals, TheDialogProgramEndsWithThePlayer) {
    std::string bin = dir.File("bin");
    dir.Write("bin/zenity", "#!/bin/sh\necho $$ > \"" + dir.File("dialog.pid") + "\"\nexec sleep 60\n");
    chmod(dir.File("bin/zenity").c_str(), 0755);
    auto player = Start("f = FileRequest(\"Pick one\", \"txt\")\nDebugPrint(\"picked\", f)\n",
                        {"PATH=" + bin + ":/usr/bin:/bin"});
    pid_t dialog = 0;
    ASSERT_TRUE(WaitFor(15000, [&] {
        dialog = std::atoi(ReadFileText(dir.File("dialog.pid")).c_str());
        return dialog > 0;
    }));
    ExpectPromptEnd(*player, SIGINT);
    EXPECT_TRUE(WaitFor(2000, [&] { return !ProcessRuns(dialog); })) << "the dialog program runs on";
    EXPECT_EQ(ReadFileText(dir.File("output.txt")).find("picked"), std::string::npos);
}

}  // namespace
}  // namespace kal::test
