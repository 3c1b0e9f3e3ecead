/*
 * Checks how a stored error argument and an error code become message text. A test puts a text and
 * a number into the global error state, then formats a code, which picks up whichever argument its
 * message needs. The range loop also reads the raw messages, to compare them with their formatted
 * form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "runtime/error_report.h"
#include "runtime/error_state.h"

namespace kal {
namespace {

// The arguments live in global state, so a reset before each test keeps one test's values out of
// the next.
class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override { ResetErrorState(); }
    std::string Format(ErrorCode code) {
        char buf[2048];
        FormatErrorText(code, buf, sizeof buf);
        return buf;
    }
};

// 999 and 1302 lie just outside the code range, while the unassigned codes lie inside it; both
// kinds fall back to the same text.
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
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning and leaves the rest open.
    EXPECT_EQ(Format(kErrCannotLoadSample).rfind("Cannot load sample pic.png !\nMake sure you have a datatype for this sample format!", 0), 0u);
}

TEST_F(ErrorReportTest, EveryCodeHasItsOwnTextAndEveryPlaceholderIsFilled) {
    SetErrorArgText("ARG");
    SetErrorArgNumber(7);
    std::set<std::string> seen;
    for (ErrorCode code = kFirstErrorCode; code <= kLastErrorCode; ++code) {
        const char* text = ErrorMessage(code);
        // Two of these pass the stored text through as the whole message, and two are unassigned.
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
    // Sixteen bytes hold 15 characters and the terminator: "File " takes 5, leaving 10 for the
    // argument.
    char small[16];
    FormatErrorText(kErrFileDoesNotExist, small, sizeof small);
    EXPECT_EQ(std::string(small), "File xxxxxxxxxx");
}

}  // namespace
}  // namespace kal
