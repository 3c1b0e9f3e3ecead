/*
 * Decides whether a byte string is well-formed UTF-8 and, when it is not, rewrites it byte by byte
 * as the UTF-8 form of the Latin-1 characters. The conversion runs the check first, so accented
 * text that is already UTF-8 is not encoded twice.
 */
#include "platform/text_encoding.h"

namespace kal {

bool IsValidUtf8(const std::string& text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int follow;
        unsigned int min;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { follow = 1; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { follow = 2; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { follow = 3; min = 0x10000; }
        else return false;
        // The longer the sequence, the fewer payload bits its lead byte has: the mask is 0x1F,
        // 0x0F or 0x07 for 1, 2 or 3 following bytes.
        unsigned int code = c & (0x3F >> follow);
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= n) return false;
            unsigned char f = static_cast<unsigned char>(text[i + k]);
            if ((f & 0xC0) != 0x80) return false;
            code = (code << 6) | (f & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += follow + 1;
    }
    return true;
}

std::string ToWindowSystemText(const std::string& text) {
    if (IsValidUtf8(text)) return text;
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // The top two bits go into the first byte and the low six into the second: 0xE9
            // becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace kal
