// Scripts that fail at run time, built and played with the kalimbra tool:
// the player's error box names the source file, its line and the function
// or command the error arose in.
#include <gtest/gtest.h>

#include <map>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// One case of the suite. The script started is main.kls, so files must hold that key; other keys
// are paths relative to it, as its @INCLUDE lines spell them.
struct FailingScript {
    const char* name;
    std::map<std::string, std::string> files;  // main.kls and what it includes
    // The whole expected standard error without its last newline, which the test adds before
    // comparing.
    const char* box;
    // Built into main.kla with kalimbra build and played by the player
    // (the others with kalimbra run, which does the same in one step).
    bool built = false;
};

class ErrorBox : public ::testing::TestWithParam<FailingScript> {};

TEST_P(ErrorBox, NamesFileLineAndFunction) {
    TempDir dir;
    for (const auto& [name, text] : GetParam().files) dir.Write(name, text);
    ProcessOptions o;
    o.workingDir = dir.path();
    ProcessResult r;
    // In the two-step form the build has to succeed first: this proves that the error belongs to
    // run time, and without main.kla there would be nothing to play.
    if (GetParam().built) {
        r = RunProcess({BinPath("kalimbra"), "build", "main.kls"}, o);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        r = RunProcess({BinPath("kalimbra-player"), "main.kla", "-QUIET"}, o);
    } else {
        r = RunProcess({BinPath("kalimbra"), "run", "main.kls", "-QUIET"}, o);
    }
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(r.err, std::string(GetParam().box) + "\n");
}

const char* kLib =
    "; helpers\n"
    "Function Outer(x)\n"
    "  Local Function inner(y)\n"
    "    Return y .. {}\n"
    "  EndFunction\n"
    "  Local r = inner(x)\n"
    "  Return r\n"
    "EndFunction\n";

const FailingScript kScripts[] = {
    {"NestedFunctionInAnIncludedFile",
     {{"main.kls", "x = 1\n@INCLUDE \"lib/util.kls\"\ny = Outer(2)\n"}, {"lib/util.kls", kLib}},
     "Wrong data types for concatenation!\nFile: lib/util.kls (current line: 4 - In function: inner)"},
    {"LinesAfterAnIncludeMapBackToTheMainFile",
     {{"main.kls", "@INCLUDE \"lib/util.kls\"\n\nz = 7 \\ 0\n"}, {"lib/util.kls", kLib}},
     "Division by zero!\nFile: main.kls (current line: 3)"},
    {"CommandWithWrongArgumentsInAFunction",
     {{"main.kls", "Function count(s)\n  Return StrLen(s, 1, 2)\nEndFunction\nn = count(\"abc\")\n"}},
     "Too many arguments for this function!\nFile: main.kls (current line: 2 - In function: StrLen)"},
    {"CommandNamedInItsRegisteredCase",
     {{"main.kls", "x = 1\nv = strlen({})\n"}},
     "String expected in argument 1!\nFile: main.kls (current line: 2 - In function: StrLen)"},
    {"MethodOfATable",
     {{"main.kls", "ship = {x = 1}\nFunction ship:Move(d)\n  self.x = self.x + self.speed * d\nEndFunction\n"
                   "ship:Move(2)\n"}},
     "Table field \"speed\" was not initialized!\nFile: main.kls (current line: 3 - In function: move)"},
    {"LabelCodeReachedByGosub",
     {{"main.kls", "For i = 1 To 2\n  cur = i\n  Gosub Show\nNext\nEnd\nLabel Show\n  q = 1 / (cur - 2)\nReturn\n"}},
     "Division by zero!\nFile: main.kls (current line: 7)"},
    {"ArgumentSpreadOverLines",
     {{"main.kls", "DebugPrint(1,\n  2,\n  Val({}))\n"}},
     "String expected in argument 1!\nFile: main.kls (current line: 3 - In function: Val)"},
    {"DeclarationInAnIncludedFile",
     {{"main.kls", "x = 1\n@INCLUDE \"decl.kls\"\n"}, {"decl.kls", "\n\n@BRUSH 4, \"none.png\", {Link = False}\n"}},
     "Cannot read file none.png !\nFile: decl.kls (current line: 3 - In function: LoadBrush)", true},
};
// The case's name becomes the end of the test's name, so it must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Scripts, ErrorBox, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kal::test
