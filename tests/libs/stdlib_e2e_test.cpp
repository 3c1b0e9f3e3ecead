// Scripts that use the string, math and system libraries, built with the
// kalimbra front end and played by the player on the headless backend.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// Runs main.kls from the test's directory in a process of its own, so exit status and both output
// streams can be compared. The player's arguments follow the front end's own, and the headless
// setting is added to whatever environment the test passes.
ProcessResult Play(const TempDir& dir, std::vector<std::string> playerArgs, std::vector<std::string> env = {}) {
    std::vector<std::string> argv{BinPath("kalimbra"), "run", "main.kls", "-QUIET"};
    argv.insert(argv.end(), playerArgs.begin(), playerArgs.end());
    ProcessOptions options;
    options.workingDir = dir.path();
    options.env = std::move(env);
    options.env.push_back("KALIMBRA_BACKEND=headless");
    return RunProcess(argv, options);
}

TEST(StdlibEndToEnd, ScriptReadsItsArgumentsComputesAndFailsWithItsOwnText) {
    TempDir dir;
    dir.Write("main.kls",
              "t, n = GetCommandLine()\n"
              "DebugPrint(n, t[0].arg, t[0].param, t[1].arg, \"[\" .. t[1].param .. \"]\")\n"
              "kind, applet, player = GetProgramInfo()\n"
              "DebugPrint(kind = #PRGTYPE_APPLET, FindStr(applet, \"main.kla\") > 0, StrLen(player) > 0)\n"
              "words, count = SplitStr(\"b,C,a\", \",\")\n"
              "Sort(words)\n"
              "DebugPrint(count, Unpack(words))\n"
              "DebugPrint(ReplaceStr(\"a-b-c\", \"-\", \"+\"), Round(2.5), HexStr(255), StrStr(#PI, 3))\n"
              "Error(\"Custom failure: 100%\")\n"
              "DebugPrint(\"not reached\")\n");
    // The option -level takes the 3 as its value, while -fast has none and reads back as an empty
    // param, hence the []. In the results, Sort ignores case (a b C), Round(2.5) gives 2, and
    // StrStr cuts pi to 3.141 instead of rounding it to 3.142.
    ProcessResult r = Play(dir, {"-level", "3", "-fast"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "2 level 3 fast []\n1 1 1\n3 a b C\na+b+c 2 $FF 3.141\n");
    EXPECT_EQ(r.err, "Custom failure: 100%\nFile: main.kls (current line: 9 - In function: Error)\n");
}

TEST(StdlibEndToEnd, ClosingTheWindowEndsAWaitAndTheScript) {
    TempDir dir;
    dir.Write("events.txt", "500 close\n");
    dir.Write("main.kls", "DebugPrint(\"waiting\")\nWait(60, #SECONDS)\nDebugPrint(\"not reached\")\n");
    // The close event arrives from the events file during the wait. Exit status 0 and an empty
    // error stream show that closing the window counts as a normal end, not as a script error.
    ProcessResult r = Play(dir, {}, {"KALIMBRA_EVENTS=" + dir.File("events.txt")});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "waiting\n");
    EXPECT_EQ(r.err, "");
}

TEST(StdlibEndToEnd, ErrorTrappingOffLetsTheScriptHandleCodes) {
    TempDir dir;
    dir.Write("main.kls",
              "ExitOnError(False)\n"
              "x = Div(1, 0)\n"
              "code = GetLastError()\n"
              "DebugPrint(code, GetErrorName(code))\n"
              "ExitOnError(True)\n"
              "StopTimer(4)\n");
    ProcessResult r = Play(dir, {});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "1089 Division by zero!\n");
    EXPECT_EQ(r.err, "Could not find timer 4!\nFile: main.kls (current line: 6 - In function: StopTimer)\n");
}

}  // namespace
}  // namespace kal::test
