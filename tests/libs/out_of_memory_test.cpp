// A script that runs out of memory is reported like every other error:
// the line and the command it arose in, whether the machine's own
// allocations or a command's result could not be had.
#include <gtest/gtest.h>

#include "libs/script_fixture.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

class OutOfMemory : public ScriptTest {
protected:
    void OnNewState() override { SetMemoryLimit(L, 16u << 20); }
};

TEST_F(OutOfMemory, NamesTheLineAndTheCommandLikeEveryOtherError) {
    struct Case {
        const char* what;
        const char* script;
        int line;  // compiled line, as the error position keeps it
        const char* command;
    } cases[] = {
        {"doubling a string", "x = 1\ns = \"ab\"\nRepeat\n  s = s .. s\nForever\n", 4, "----"},
        {"growing a table", "t = {}\nFor i = 0 To 100000000\n  t[i] = i\nNext\n", 3, "----"},
        {"a command's result", "x = 1\ns = PadNum(7, 50000000)\n", 2, "PadNum"},
    };
    for (const Case& c : cases) {
        ResetErrorState();
        Run(c.script);
        EXPECT_EQ(code, kErrOutOfMemory) << c.what;
        EXPECT_EQ(Errors.currentLine, c.line) << c.what;
        EXPECT_STREQ(Errors.currentCommand, c.command) << c.what;
    }
}

}  // namespace
}  // namespace kal::test
