// A script built with the toolchain and played by the player, busy in a
// loop that never waits: the user can still end it.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

ProcessResult Play(const TempDir& dir, const std::string& events) {
    dir.Write("events.txt", events);
    ProcessOptions options;
    options.workingDir = dir.path();
    options.env = {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + dir.File("events.txt")};
    options.timeoutSeconds = 30;
    return RunProcess({BinPath("kalimbra"), "run", "main.kls", "-QUIET"}, options);
}

TEST(BusyScript, TheCloseButtonEndsATightLoop) {
    struct Case {
        const char* loop;
    } cases[] = {
        {"n = 0\nWhile n >= 0\n    n = n + 1\nWend\n"},
        {"Local n = 0\nRepeat n = n + 1 Forever\n"},
        {"For i = 1 To 1e12\nNext\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        TempDir dir;
        dir.Write("main.kls", std::string("DebugPrint(\"spinning\")\n") + c.loop + "DebugPrint(\"not reached\")\n");
        ProcessResult r = Play(dir, "100 close\n");
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, "spinning\n");
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace kal::test
