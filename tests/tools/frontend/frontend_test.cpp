// The kalimbra executable as a user runs it.
#include <gtest/gtest.h>

#include <fstream>

#include "applet/attach.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

ProcessResult Kalimbra(std::vector<std::string> args, const std::string& cwd = {}) {
    args.insert(args.begin(), BinPath("kalimbra"));
    ProcessOptions o;
    o.workingDir = cwd;
    return RunProcess(args, o);
}

TEST(Frontend, EveryCommandHasHelp) {
    for (const char* command : {"build", "compile", "run", "attach", "asm", "disasm"}) {
        ProcessResult r = Kalimbra({command, "--help"});
        EXPECT_EQ(r.exitStatus, 0) << command;
        EXPECT_NE(r.out.find(std::string("usage: kalimbra ") + command), std::string::npos) << r.out;
    }
    ProcessResult r = Kalimbra({"--help"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("build"), std::string::npos);
    r = Kalimbra({"frobnicate"});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.err.find("unknown command"), std::string::npos);
    r = Kalimbra({"build", "--bogus", "x.kls"});
    EXPECT_EQ(r.exitStatus, 2);
}

TEST(Frontend, BuildWritesTheAppletNextToTheScript) {
    TempDir dir;
    dir.Write("game.kls", "x = 1\n");
    ProcessResult r = Kalimbra({"build", "game.kls"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::vector<unsigned char> applet = ReadFileBytes(dir.File("game.kla"));
    ASSERT_GT(applet.size(), 4u);
    EXPECT_EQ(std::string(applet.begin(), applet.begin() + 4), std::string("KLA\0", 4));

    r = Kalimbra({"compile", "-o", "out.bin", "game.kls"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::vector<unsigned char> code = ReadFileBytes(dir.File("out.bin"));
    ASSERT_GT(code.size(), 4u);
    EXPECT_EQ(std::string(code.begin(), code.begin() + 4), "\x1bKLB");
}

TEST(Frontend, CompileErrorsGoToStandardErrorWithFileAndLine) {
    TempDir dir;
    dir.Write("bad.kls", "x = 1\nWend\n");
    ProcessResult r = Kalimbra({"build", "bad.kls"}, dir.path());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "bad.kls:2: error 1021: WEND without WHILE!\n");
    EXPECT_FALSE(std::ifstream(dir.File("bad.kla")).good());

    r = Kalimbra({"run", "missing.kls"}, dir.path());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("Cannot open missing.kls !"), std::string::npos);
}

TEST(Frontend, RunPlaysTheScriptAndErrorsNameTheSourceLine) {
    TempDir dir;
    dir.Write("lib.kls", "Function divide(a, b)\n  Return a / b\nEndFunction\n");
    dir.Write("main.kls", "x = 1\n@INCLUDE \"lib.kls\"\n\ny = divide(1, 0)\n");
    ProcessResult r = Kalimbra({"run", "main.kls", "-QUIET"}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "Division by zero!\nFile: lib.kls (current line: 2 - In function: divide)\n");

    // Started on a path from elsewhere, the box still names the files as
    // the script's directory sees them.
    dir.Write("game/lib/maths.kls", "Function half(n)\n  Return n \\ 0\nEndFunction\n");
    dir.Write("game/start.kls", "@INCLUDE \"lib/maths.kls\"\nFunction go()\n  half(1)\nEndFunction\ngo()\n");
    r = Kalimbra({"run", dir.File("game/start.kls"), "-QUIET"});
    EXPECT_EQ(r.err, "Division by zero!\nFile: lib/maths.kls (current line: 2 - In function: half)\n");
    dir.Write("game/start.kls", "x = 1\ny = x .. {}\n");
    r = Kalimbra({"run", "game/start.kls", "-QUIET"}, dir.path());
    EXPECT_EQ(r.err, "Wrong data types for concatenation!\nFile: start.kls (current line: 2)\n");

    dir.Write("fine.kls", "Local total = 0\nFor i = 1 To 10\n total = total + i\nNext\n");
    r = Kalimbra({"run", "fine.kls", "-QUIET"}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
}

// #NAME comes from the player's own constant tables at compile time.
TEST(Frontend, ConstantsAreThePlayersOwn) {
    TempDir dir;
    dir.Write("c.kls", "DebugPrint(#TICKS, #MILLISECONDS, #PRGTYPE_PROGRAM)\n");
    ProcessResult r = Kalimbra({"run", "c.kls", "-QUIET"}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "2 1 2\n");
    dir.Write("bad.kls", "x = #NO_SUCH_CONSTANT\n");
    r = Kalimbra({"build", "bad.kls"}, dir.path());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "bad.kls:1: error 1042: Constant not found!\n");
}

// The examples, built by the examples target, played by the player.
TEST(Frontend, ExamplesPlayAndPrintWhatTheyShow) {
    struct Example {
        const char* name;
        const char* output;
    };
    const Example examples[] = {
        {"hello", "Hello, world!\n3...\n2...\n1...\nBye.\n"},
        {"labels", "lap 1 of 3\nlap 2 of 3\nlap 3 of 3\nfinished\n"},
        {"tour",
         "numbers: 42 255 16 10 65\n"
         "integer division and remainder: 3 2 -3 -2\n"
         "bits: 255 48 5 16 16 4294967295\n"
         "comparisons give 1 and 0: 1 0 1\n"
         "first fruit: apple owner: Ann\n"
         "  fruit 1 pear\n  fruit 2 plum\n  fruit 0 apple\n"
         "min and max: 1 9\n"
         "factorial 10: 3628800\n"
         "counters: 2 101\n"
         "balance: 15\n"
         "round 1 one\nround 3 odd\nround 4 other\nround 5 odd\n"
         "total: 13 n: -1\n"},
    };
    for (const Example& e : examples) {
        std::string applet = std::string(KAL_BIN_DIR) + "/../examples/" + e.name + ".kla";
        ProcessResult r = RunProcess({BinPath("kalimbra-player"), "-QUIET", applet});
        EXPECT_EQ(r.exitStatus, 0) << e.name;
        EXPECT_EQ(r.out, e.output) << e.name;
        EXPECT_EQ(r.err, "") << e.name;
    }
}

TEST(Frontend, AttachMakesAProgramWithTheAppletAppended) {
    TempDir dir;
    dir.Write("app.kls", "x = 0\ny = 1 / x\n");
    ProcessResult r = Kalimbra({"attach", "-o", "app", "app.kls"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::vector<unsigned char> program = ReadFileBytes(dir.File("app"));
    std::vector<unsigned char> player = ReadFileBytes(BinPath("kalimbra-player"));
    ASSERT_GT(program.size(), player.size());
    // the applet starts right after the player's bytes
    EXPECT_EQ(std::string(program.begin() + static_cast<long>(player.size()),
                          program.begin() + static_cast<long>(player.size()) + 4),
              std::string("KLA\0", 4));
    EXPECT_GE(applet::FindMarker(std::vector<uint8_t>(program.begin(), program.end())), 0);
    // the program runs its own applet
    ProcessOptions o;
    o.workingDir = dir.path();
    ProcessResult run = RunProcess({dir.File("app")}, o);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "Division by zero!\nFile: app.kls (current line: 2)\n");
}

TEST(Frontend, DisasmShowsTheScriptOfABuiltAppletAndAsmTakesItBack) {
    TempDir dir;
    dir.Write("s.kls", "answer = 6 * 7\n");
    ASSERT_EQ(Kalimbra({"build", "s.kls"}, dir.path()).exitStatus, 0);
    ProcessResult r = Kalimbra({"disasm", "-o", "s.kasm", "s.kla"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::string text = ReadFileText(dir.File("s.kasm"));
    EXPECT_NE(text.find("answer"), std::string::npos) << text;
    r = Kalimbra({"asm", "-o", "again.klb", "s.kasm"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    ASSERT_EQ(Kalimbra({"compile", "-o", "s.klb", "s.kls"}, dir.path()).exitStatus, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("again.klb")), ReadFileBytes(dir.File("s.klb")));
}

}  // namespace
}  // namespace kal::test
