#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "runtime/error_report.h"
#include "vm/error_position.h"
#include "runtime/error_state.h"
#include "vm/api.h"

namespace kal {
namespace {

class ErrorReportTest : public ::testing::Test {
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
        std::snprintf(r->fileName, sizeof r->fileName, "%s", file);
        AppendIncludeRange(r);
    }
    std::string Format(ErrorCode code) {
        char buf[2048];
        FormatErrorText(code, buf, sizeof buf);
        return buf;
    }
    ScriptState* L = nullptr;
};

TEST_F(ErrorReportTest, FormatsPlaceholdersAndUnknownCodes) {
    SetErrorArgText("pic.png");
    SetErrorArgNumber(42);
    struct Case {
        ErrorCode code;
        const char* expected;
    } cases[] = {
        {kErrOutOfMemory, "Out of memory!"},
        {kErrFileDoesNotExist, "File pic.png does not exist!"},
        {kErrBrushNotFound, "Could not find brush 42!"},
        {kErrNumberExpected, "Number expected in argument 42!"},
        {kErrInternalLimitCode, "Internal limit reached! Error code pic.png."},
        {kErrArrayNotDeclared, "Array \"pic.png[]\" was not declared!"},
        {kErrShortWrite, "Could not write all characters to file!\nCheck if there is enough free space!"},
        {999, "Unknown error code!"},
        {1302, "Unknown error code!"},
        {kErrUnassigned1264, "Unknown error code!"},
        {kErrUnassigned1248, "Unknown error code!"},
        {0, "Unknown error code!"},
        {kErrComposedMessage, "pic.png"},
        {kErrScriptMessage, "pic.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.code), c.expected) << c.code;
    EXPECT_EQ(Format(kErrCannotLoadSample).rfind("Cannot load sample pic.png !\nMake sure you have a datatype for this sample format!", 0), 0u);
}

TEST_F(ErrorReportTest, EveryCodeHasItsOwnTextAndEveryPlaceholderIsFilled) {
    SetErrorArgText("ARG");
    SetErrorArgNumber(7);
    std::set<std::string> seen;
    for (ErrorCode code = kFirstErrorCode; code <= kLastErrorCode; ++code) {
        const char* text = ErrorMessage(code);
        bool textless = code == kErrComposedMessage || code == kErrScriptMessage || code == kErrUnassigned1248 || code == kErrUnassigned1264;
        EXPECT_EQ(text == nullptr, textless) << code;
        if (!text) continue;
        EXPECT_TRUE(seen.insert(text).second) << code << " repeats \"" << text << "\"";
        std::string formatted = Format(code);
        EXPECT_EQ(formatted.find('%'), std::string::npos) << code << ": " << formatted;
        bool placeholder = std::strstr(text, "%s") || std::strstr(text, "%d") || std::strstr(text, "%ld");
        bool filled = formatted.find("ARG") != std::string::npos || formatted.find('7') != std::string::npos;
        if (placeholder) {
            EXPECT_TRUE(filled) << code;
        }
    }
}

TEST_F(ErrorReportTest, LongPlaceholderIsCutNeverOverflows) {
    std::string huge(5000, 'x');
    SetErrorArgText(huge.c_str());
    EXPECT_EQ(std::string(Errors.argText).size(), 1023u);
    std::string text = Format(kErrFileDoesNotExist);
    EXPECT_EQ(text, "File " + std::string(1023, 'x') + " does not exist!");
    char small[16];
    FormatErrorText(kErrFileDoesNotExist, small, sizeof small);
    EXPECT_EQ(std::string(small), "File xxxxxxxxxx");
}

TEST_F(ErrorReportTest, AppletLinesMapThroughIncludeRanges) {
    RegistrySetString(L, "script", ":none:");
    AddRange(0, 9, 0, "main.kls");
    AddRange(10, 19, 4, "lib.kls");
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

TEST_F(ErrorReportTest, ReportNamesFileLineAndCommand) {
    RegistrySetString(L, "script", ":none:");
    AddRange(0, 99, 0, "demo.kls");
    Errors.currentLine = 11;
    EXPECT_EQ(ComposeErrorText(L, "Oops!", false), "Oops!\nFile: demo.kls (current line: 12)");
    SetCurrentCommand("LoadBrush");
    EXPECT_EQ(ComposeErrorText(L, "Oops!", false), "Oops!\nFile: demo.kls (current line: 12 - In function: LoadBrush)");
    EXPECT_EQ(ComposeErrorText(L, "Oops!", true), "Oops!");
}

TEST_F(ErrorReportTest, BeforeAnAppletIsReadThePositionIsEmptyAndZero) {
    EXPECT_EQ(ComposeErrorText(L, "File x does not exist!", false), "File x does not exist!\nFile:  (current line: 0)");
}

TEST_F(ErrorReportTest, ScriptRunFromSourceCountsIncludedLines) {
    RegistrySetString(L, "script", "Main.kls");
    AddRange(5, 9, 0, "main.KLS");
    AddRange(20, 29, 0, "other.kls");
    Errors.currentLine = 30;
    ErrorPosition pos = ResolveErrorPosition(L);
    EXPECT_EQ(pos.file, "Main.kls");
    EXPECT_EQ(pos.line, 30 - 0 + 1 + 4);
}

TEST_F(ErrorReportTest, ComposedTextIsLimitedTo1023Characters) {
    std::string message(3000, 'm');
    EXPECT_EQ(ComposeErrorText(L, message.c_str(), true).size(), 1023u);
    EXPECT_EQ(ComposeErrorText(L, message.c_str(), false).size(), 1023u);
}

}  // namespace
}  // namespace kal
