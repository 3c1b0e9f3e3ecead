// Key names as scripts write them and the texts key messages carry.
#include <gtest/gtest.h>

#include "events/key_names.h"

namespace kal::test {
namespace {

// Key names ignore case, but a single character is its own code and keeps its case. A literal
// blank is refused in favour of SPACE. The function keys are not numbered in one run: F10 is 270
// but F11 is 278.
TEST(KeyNames, NamesGiveCodes) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"a", 'a'}, {"A", 'A'}, {"1", '1'}, {"~", '~'}, {"\xE9", 0xE9},
        {"ESC", 275}, {"esc", 275}, {"Up", 256}, {"F1", 261}, {"f10", 270}, {"F11", 278},
        {"F16", 290}, {"TAB", 272}, {"RETURN", 274}, {"ENTER", 273}, {"SPACE", 276},
        {"HELP", 260}, {"PAUSE", 286}, {"PageDown", 284},
        {" ", -1}, {"", -1}, {"ab", -1}, {"F17", -1}, {"\x7f", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
}

// RETURN and ENTER have different codes but the same message text.
TEST(KeyNames, MessagesAndLabelsNameTheKey) {
    struct Case {
        int code;
        const char* message;
    } cases[] = {
        {272, "        "}, {274, "\n"}, {273, "\n"}, {276, " "}, {275, "ESC"}, {256, "UP"},
        {290, "F16"}, {'a', "a"}, {'A', "A"}, {277, "DEL"}, {285, "PRINT"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyMessageText(c.code), c.message) << c.code;
    // Matching ignores case but needs the full name: "U" does not match UP, and a blank does not
    // match SPACE.
    EXPECT_TRUE(KeyMatchesName('A', "a"));
    EXPECT_TRUE(KeyMatchesName('a', "A"));
    EXPECT_TRUE(KeyMatchesName(276, "space"));
    EXPECT_FALSE(KeyMatchesName(276, " "));
    EXPECT_FALSE(KeyMatchesName('b', "a"));
    EXPECT_FALSE(KeyMatchesName(256, "U"));
}

}  // namespace
}  // namespace kal::test
