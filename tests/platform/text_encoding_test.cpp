// Script texts reach the window system as UTF-8: valid UTF-8 passes, any
// other text is read as Latin-1.
#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace kal::test {
namespace {

TEST(TextEncoding, ValidUtf8PassesAndOtherBytesAreLatin1) {
    // The rows split a literal after \x9F because a hex escape would otherwise take the following
    // e as another digit.
    struct Case {
        const char* what;
        // std::string keeps the length, so the row with a NUL inside compares all three of its
        // bytes.
        std::string in, out;
    } cases[] = {
        {"plain ASCII", "Hello", "Hello"},
        {"empty", "", ""},
        {"UTF-8 umlaut", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e"},
        {"UTF-8 euro sign", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"UTF-8 four bytes", "\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
        {"Latin-1 umlauts", "Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e"},
        {"Latin-1 at the end", "caf\xE9", "caf\xC3\xA9"},
        {"lead byte cut off", "ab\xC3", "ab\xC3\x83"},
        {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"past the last code point", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"lone continuation", "\x80", "\xC2\x80"},
        {"NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // The rows that are not UTF-8 widen byte by byte: 0xE9 in caf\xE9 is code point U+00E9 and
    // comes out as C3 A9.
    for (const Case& c : cases) EXPECT_EQ(ToWindowSystemText(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace kal::test
