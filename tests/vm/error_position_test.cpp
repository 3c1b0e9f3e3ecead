// The file, line and command the error box names, from the machine's
// registry and the applet's include ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "vm/api.h"
#include "vm/error_position.h"

namespace kal {
namespace {

// The error state and the include ranges live outside the ScriptState, so closing the state does
// not clear them. SetUp resets the first and TearDown frees the second, or one test's lines and
// ranges would leak into the next.
class ErrorPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetErrorState();
        L = OpenState();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        FreeIncludeRanges();
        CloseState(L);
    }
    void AddRange(uint32_t first, uint32_t last, uint32_t start, const char* file) {
        auto* r = new IncludeRange();
        r->firstLine = first;
        r->lastLine = last;
        r->sourceStart = start;
        // A name longer than the buffer is cut and still terminated.
        std::snprintf(r->fileName, sizeof r->fileName, "%s", file);
        AppendIncludeRange(r);
    }
    ScriptState* L = nullptr;
};

TEST_F(ErrorPositionTest, AppletLinesMapThroughIncludeRanges) {
    RegistrySetString(L, "script", ":none:");
    AddRange(0, 9, 0, "main.kls");
    AddRange(10, 19, 4, "lib.kls");
    // Line = compiledLine - firstLine + sourceStart + 1, with both ends of a range included: 19 in
    // lib.kls gives 19 - 10 + 4 + 1 = 14. Lines outside the ranges give "---" and -1.
    struct Case {
        int compiledLine;
        const char* file;
        int line;
    } cases[] = {{0, "main.kls", 1}, {9, "main.kls", 10}, {10, "lib.kls", 5}, {19, "lib.kls", 14}, {20, "---", -1}, {-1, "---", -1}};
    for (const Case& c : cases) {
        Errors.currentLine = c.compiledLine;
        ErrorPosition pos = ResolveErrorPosition(L);
        EXPECT_EQ(pos.file, c.file) << c.compiledLine;
        EXPECT_EQ(pos.line, c.line) << c.compiledLine;
    }
}

TEST_F(ErrorPositionTest, ReportNamesFileLineAndCommand) {
    RegistrySetString(L, "script", ":none:");
    AddRange(0, 99, 0, "demo.kls");
    Errors.currentLine = 11;
    EXPECT_EQ(ComposeErrorText(L, "Oops!", false), "Oops!\nFile: demo.kls (current line: 12)");
    SetCurrentCommand("LoadBrush");
    EXPECT_EQ(ComposeErrorText(L, "Oops!", false), "Oops!\nFile: demo.kls (current line: 12 - In function: LoadBrush)");
    // With true as the last argument the message comes back without file, line or command, even
    // though a command is set.
    EXPECT_EQ(ComposeErrorText(L, "Oops!", true), "Oops!");
}

TEST_F(ErrorPositionTest, BeforeAnAppletIsReadThePositionIsEmptyAndZero) {
    // With neither a script name nor ranges set, the result is an empty name and 0, which differs
    // from the "---" and -1 of an unmapped applet line.
    EXPECT_EQ(ComposeErrorText(L, "File x does not exist!", false), "File x does not exist!\nFile:  (current line: 0)");
}

TEST_F(ErrorPositionTest, ScriptRunFromSourceCountsIncludedLines) {
    RegistrySetString(L, "script", "Main.kls");
    AddRange(5, 9, 0, "main.KLS");
    AddRange(20, 29, 0, "other.kls");
    Errors.currentLine = 30;
    ErrorPosition pos = ResolveErrorPosition(L);
    EXPECT_EQ(pos.file, "Main.kls");
    EXPECT_EQ(pos.line, 30 - 0 + 1 + 4);
}

TEST_F(ErrorPositionTest, ComposedTextIsLimitedTo1023Characters) {
    std::string message(3000, 'm');
    EXPECT_EQ(ComposeErrorText(L, message.c_str(), true).size(), 1023u);
    // The message alone exceeds the limit, so the position that follows it is cut off completely.
    EXPECT_EQ(ComposeErrorText(L, message.c_str(), false).size(), 1023u);
}

}  // namespace
}  // namespace kal
