// The kalimbra executable as a user runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "applet/attach.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// Puts the tool's path in front of the arguments and runs it in cwd. Tests that name files by
// relative paths must pass the directory that holds them.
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
    // Mistakes on the command line exit with 2, while scripts that fail to compile or run exit
    // with 1, so a caller can tell the two apart.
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
    // Has to be an ASSERT: with fewer than four bytes, begin() + 4 below would point past the end
    // of the vector.
    ASSERT_GT(applet.size(), 4u);
    // The length is given because the fourth byte is zero; built from the bare literal, the string
    // would end after three characters.
    EXPECT_EQ(std::string(applet.begin(), applet.begin() + 4), std::string("KLA\0", 4));

    // compile writes bare bytecode instead of an applet, so the same script now gives a file with
    // a different signature, under the name chosen with -o.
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
    // A failed compile must not leave an applet behind that could be mistaken for a good build.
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
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "Division by zero!\nFile: lib.kls (current line: 2 - In function: divide)\n");

    // Started on a path from elsewhere, the box still names the files as
    // the script's directory sees them.
    dir.Write("game/lib/maths.kls", "Function half(n)\n  Return n \\ 0\nEndFunction\n");
    // The failing call is two functions deep and go() sits in another file; the box names the
    // innermost function, half, and the file that defines it.
    dir.Write("game/start.kls", "@INCLUDE \"lib/maths.kls\"\nFunction go()\n  half(1)\nEndFunction\ngo()\n");
    r = Kalimbra({"run", dir.File("game/start.kls"), "-QUIET"});
    EXPECT_EQ(r.err, "Division by zero!\nFile: lib/maths.kls (current line: 2 - In function: half)\n");
    // Replaces the earlier start.kls. Started as game/start.kls from the directory above, the
    // script is still reported as start.kls, without the folder.
    dir.Write("game/start.kls", "x = 1\ny = x .. {}\n");
    r = Kalimbra({"run", "game/start.kls", "-QUIET"}, dir.path());
    EXPECT_EQ(r.err, "Wrong data types for concatenation!\nFile: start.kls (current line: 2)\n");

    // The counterpart of the failures above: a script that ends normally exits with 0 and leaves
    // standard error empty.
    dir.Write("fine.kls", "Local total = 0\nFor i = 1 To 10\n total = total + i\nNext\n");
    r = Kalimbra({"run", "fine.kls", "-QUIET"}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
}

// #NAME comes from the player's own constant tables at compile time.
TEST(Frontend, ConstantsAreThePlayersOwn) {
    TempDir dir;
    // Passing the constants straight to DebugPrint makes their values visible in the output, so
    // the test checks the numbers and not merely that the names are known.
    dir.Write("c.kls", "DebugPrint(#TICKS, #MILLISECONDS, #PRGTYPE_PROGRAM)\n");
    ProcessResult r = Kalimbra({"run", "c.kls", "-QUIET"}, dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "2 1 2\n");
    dir.Write("bad.kls", "x = #NO_SUCH_CONSTANT\n");
    // An unknown constant is refused by build already, with the name as the script wrote it; it
    // does not turn into an empty value at run time.
    r = Kalimbra({"build", "bad.kls"}, dir.path());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "bad.kls:1: error 1042: Constant not found! (#NO_SUCH_CONSTANT)\n");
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
        // The applets are taken from the build tree, next to the directory of the binaries.
        // Nothing here builds them, so the examples target has to run before this test.
        std::string applet = std::string(KAL_BIN_DIR) + "/../examples/" + e.name + ".kla";
        // The player is started directly, without the kalimbra tool, so this covers applets
        // written by an earlier process.
        ProcessResult r = RunProcess({BinPath("kalimbra-player"), "-QUIET", applet});
        EXPECT_EQ(r.exitStatus, 0) << e.name;
        EXPECT_EQ(r.out, e.output) << e.name;
        EXPECT_EQ(r.err, "") << e.name;
    }
}

TEST(Frontend, AttachMakesAProgramWithTheAppletAppended) {
    TempDir dir;
    // The script fails on its second line on purpose: the error box at the end then proves that
    // the attached program really played app.kls.
    dir.Write("app.kls", "x = 0\ny = 1 / x\n");
    ProcessResult r = Kalimbra({"attach", "-o", "app", "app.kls"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::vector<unsigned char> program = ReadFileBytes(dir.File("app"));
    std::vector<unsigned char> player = ReadFileBytes(BinPath("kalimbra-player"));
    // The copy of the player carries none of the symbol table and debug
    // information the player has (their sections' names go with them).
    auto holds = [](const std::vector<unsigned char>& bytes, const std::string& name) {
        // memmem takes both lengths, so zero bytes inside the binaries do not end the search as
        // they would with a string function.
        return memmem(bytes.data(), bytes.size(), name.data(), name.size()) != nullptr;
    };
    // Each section is tested for in the player first, since a player built without debug
    // information has nothing to lose. The check for .symtab below makes sure that at least one of
    // the three comparisons took place.
    for (const char* section : {".symtab", ".debug_info", ".debug_line"}) {
        if (holds(player, section)) {
            EXPECT_FALSE(holds(program, section)) << section;
        }
    }
    EXPECT_TRUE(holds(player, ".symtab"));  // the player here is built with them
    EXPECT_LT(program.size(), player.size());
    // The marker names the applet's offset, right after the program's bytes.
    int64_t marker = applet::FindMarker(std::vector<uint8_t>(program.begin(), program.end()));
    // A negative position means there is no marker to read from; going on would turn it into a
    // huge index.
    ASSERT_GE(marker, 0);
    size_t offset = 0;
    // Reads the four bytes that start 32 past the marker, highest byte first. For example 00 01 02
    // 03 gives 1, then 258, then 66051.
    for (int i = 0; i < 4; ++i) offset = offset << 8 | program[static_cast<size_t>(marker) + 32 + i];
    // Keeps the four signature bytes compared below inside the file.
    ASSERT_LT(offset + 4, program.size());
    EXPECT_EQ(std::string(program.begin() + static_cast<long>(offset), program.begin() + static_cast<long>(offset) + 4),
              std::string("KLA\0", 4));
    // the program runs its own applet
    ProcessOptions o;
    o.workingDir = dir.path();
    // No script or applet is named on the command line, so what runs can come only from the
    // program's own file.
    ProcessResult run = RunProcess({dir.File("app")}, o);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "Division by zero!\nFile: app.kls (current line: 2)\n");
}

// Takes one script along two routes to bytecode: build, disasm and asm on one side, compile on the
// other. Equal bytes at the end show that the listing carries all that the assembler needs to
// write the same file again.
TEST(Frontend, DisasmShowsTheScriptOfABuiltAppletAndAsmTakesItBack) {
    TempDir dir;
    dir.Write("s.kls", "answer = 6 * 7\n");
    ASSERT_EQ(Kalimbra({"build", "s.kls"}, dir.path()).exitStatus, 0);
    ProcessResult r = Kalimbra({"disasm", "-o", "s.kasm", "s.kla"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::string text = ReadFileText(dir.File("s.kasm"));
    // Checks that the global's name survives into the listing as readable text, which the byte
    // comparison alone would not show.
    EXPECT_NE(text.find("answer"), std::string::npos) << text;
    r = Kalimbra({"asm", "-o", "again.klb", "s.kasm"}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    ASSERT_EQ(Kalimbra({"compile", "-o", "s.klb", "s.kls"}, dir.path()).exitStatus, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("again.klb")), ReadFileBytes(dir.File("s.klb")));
}

}  // namespace
}  // namespace kal::test

namespace kal::test {
namespace {

// What the toolchain says about inputs it cannot use: the file's name and
// why, the culprit after the catalogue's code and text, and never a hang
// or an uncaught exception.
TEST(Frontend, MessagesNameTheFileAndTheCulprit) {
    TempDir dir;
    // Writing a file inside it is what creates the directory called folder, which the cases below
    // pass where a file is expected.
    dir.Write("folder/.keep", "");
    // Opening a pipe for reading normally waits until someone writes to it, and /dev/zero never
    // ends. The tool therefore has to look at the kind of file before it reads, or these cases
    // would hang.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    dir.Write("incdir.kls", "x = 1\n@INCLUDE \"folder\"\n");
    dir.Write("inczero.kls", "@INCLUDE \"/dev/zero\"\n");
    dir.Write("incfifo.kls", "@INCLUDE \"fifo\"\n");
    dir.Write("linkdir.kls", "@FILE 1, \"folder\"\n");
    dir.Write("const.kls", "x = 1\ny = #NOPE + 1\n");
    dir.Write("token.kls", "x = 1 + `\n");
    dir.Write("symbol.kls", "x = (1 +)\n");
    dir.Write("closer.kls", "x = 1 +\n");
    dir.Write("ok.kls", "x = 1\n");
    // These eight bytes are the PNG signature. They are enough for a file that exists and can be
    // read but starts like neither an applet nor bytecode.
    dir.Write("picture.png", std::string("\x89PNG\r\n\x1a\n", 8));
    // args leaves out the program's name. When an @INCLUDE or @FILE names the unusable file, the
    // message begins with the script and the line of that command; when the script itself is
    // unusable, no line is given. Several cases with too many arguments name files that do not
    // exist, such as a.kla and b.kla, so they also show that the count is checked before a file is
    // opened.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line of standard error
    } cases[] = {
        {{"build", "nothere.kls"}, 1, "nothere.kls: error 1025: Cannot open nothere.kls ! (No such file or directory)"},
        {{"build", "folder"}, 1, "folder: error 1025: Cannot open folder ! (not a plain file)"},
        {{"build", "incdir.kls"}, 1, "incdir.kls:2: error 1025: Cannot open folder ! (not a plain file)"},
        {{"build", "inczero.kls"}, 1, "inczero.kls:1: error 1025: Cannot open /dev/zero ! (not a plain file)"},
        {{"build", "incfifo.kls"}, 1, "incfifo.kls:1: error 1025: Cannot open fifo ! (not a plain file)"},
        {{"build", "linkdir.kls"}, 1, "linkdir.kls:1: error 1025: Cannot open folder ! (not a plain file)"},
        {{"build", "const.kls"}, 1, "const.kls:2: error 1042: Constant not found! (#NOPE)"},
        {{"build", "token.kls"}, 1, "token.kls:1: error 1098: Unexpected symbol! (at \"`\")"},
        {{"build", "symbol.kls"}, 1, "symbol.kls:1: error 1185: Unmatched parentheses!"},
        {{"compile", "nothere.kls"}, 1, "nothere.kls: error 1025: Cannot open nothere.kls ! (No such file or directory)"},
        {{"build", "ok.kls", "other.kls"}, 2, "kalimbra: build takes one SCRIPT, 2 were given"},
        {{"compile"}, 2, "kalimbra: compile needs a SCRIPT"},
        {{"attach", "a.kla", "b.kla"}, 2, "kalimbra: attach takes one SCRIPT or APPLET, 2 were given"},
        {{"disasm", "a", "b"}, 2, "kalimbra: disasm takes one FILE, 2 were given"},
        {{"asm", "--player", "p", "x.kasm"}, 2, "kalimbra: asm takes no --player"},
        {{"disasm", "picture.png"}, 1, "kalimbra: picture.png is neither an applet nor bytecode"},
        {{"disasm", "folder"}, 1, "kalimbra: cannot read folder: not a plain file"},
        {{"disasm", "/dev/zero"}, 1, "kalimbra: cannot read /dev/zero: not a plain file"},
        {{"attach", "--player", "folder", "ok.kls"}, 1, "kalimbra: cannot read folder: not a plain file"},
        {{"attach", "--player", "fifo", "ok.kls"}, 1, "kalimbra: cannot read fifo: not a plain file"},
        {{"run", "folder"}, 1, "folder: error 1025: Cannot open folder ! (not a plain file)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{BinPath("kalimbra")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The last option limits how long the process may run, so an input that blocks the tool is
        // reported through timedOut instead of stopping the test.
        ProcessResult r = RunProcess(argv, {dir.path(), {}, {}, 20});
        EXPECT_FALSE(r.timedOut) << c.err;
        EXPECT_EQ(r.exitStatus, c.status) << c.err << "\n" << r.err;
        // Only the first line is compared, as more text may follow it. Without a newline, find
        // gives npos and substr keeps the whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    }
    // Neither a directory given as the script nor a failed include may leave an applet behind.
    EXPECT_FALSE(std::ifstream(dir.File("folder.kla")).good());
    EXPECT_FALSE(std::ifstream(dir.File("incdir.kla")).good());
}

// A constant string doubled forty times would need a terabyte: the
// compiler stops folding at its bound and says so where a constant needs
// the value.
TEST(Frontend, ConstantFoldedStringsAreBounded) {
    TempDir dir;
    std::string script = "Const #S0 = \"ab\"\n";
    for (int i = 1; i <= 40; ++i)
        script += "Const #S" + std::to_string(i) + " = #S" + std::to_string(i - 1) + " .. #S" + std::to_string(i - 1) + "\n";
    dir.Write("big.kls", script + "x = #S40\n");
    ProcessResult r = RunProcess({BinPath("kalimbra"), "build", "big.kls"}, {dir.path(), {}, {}, 60});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "big.kls:21: error 1066: Internal limit encountered! Contact the author... (a constant string longer than 1048576 bytes)\n");
    // Left to run time, the same doubling is the script's own business.
    dir.Write("run.kls", "s = \"ab\"\nFor i = 1 To 19\n  s = s .. s\nNext\nx = s .. s\nDebugPrint(StrLen(x))\n");
    r = RunProcess({BinPath("kalimbra"), "run", "run.kls", "-QUIET"},
                   {dir.path(), {"KALIMBRA_BACKEND=headless"}, {}, 60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "2097152\n");
}

}  // namespace
}  // namespace kal::test
