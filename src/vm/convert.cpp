/*
 * Turns text into numbers and numbers into text, and compares raw values. ToNumber passes strings
 * to StringToNumber, which chooses hexadecimal or decimal by prefix; both readers report how far
 * they got, and the text is accepted only if nothing but white space remains. ToStringValue goes
 * the other way: it formats a number into a local buffer and replaces the slot's value by the
 * interned string.
 */
#include "vm/convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vm/strings.h"

namespace kal {

namespace {

// The cast matters: std::isspace is undefined for negative char values other than EOF.
inline bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The standard unsigned conversion in base 16 with a 32-bit result: white
// space, a sign, an optional 0x prefix, digits. Overflow saturates at
// 4294967295; a minus sign negates. *end = s when nothing was converted.
uint32_t ParseUnsignedHex(const char* s, const char** end) {
    const char* p = s;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    // The prefix is skipped only before a digit, so "0x" alone reads as 0 and ends at the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
    if (HexDigit(*p) < 0) {
        *end = s;
        return 0;
    }
    uint64_t v = 0;
    bool overflow = false;
    for (; HexDigit(*p) >= 0; ++p) {
        v = v * 16 + static_cast<uint64_t>(HexDigit(*p));
        // Clamping at once keeps v from wrapping around in 64 bits however many digits follow.
        if (v > 0xFFFFFFFFu) overflow = true, v = 0xFFFFFFFFu;
    }
    *end = p;
    if (overflow) return 0xFFFFFFFFu;
    uint32_t r = static_cast<uint32_t>(v);
    return negative ? 0u - r : r;
}

}  // namespace

const char* ScanDecimal(const char* s) {
    const char* p = s;
    while (IsSpace(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, digits = true;
    }
    if (!digits) return s;
    // An exponent counts only with at least one digit: in "2e+" the number ends after the 2.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    return p;
}

const char* ReadDecimal(const char* s, double* out) {
    const char* end = ScanDecimal(s);
    if (end == s) return s;
    // Only the scanned text is converted: strtod alone would also read
    // hexadecimal, infinity and NaN forms.
    char buf[512];
    size_t n = static_cast<size_t>(end - s);
    if (n < sizeof buf) {
        std::memcpy(buf, s, n);
        buf[n] = '\0';
        *out = std::strtod(buf, nullptr);
    } else {
        *out = std::strtod(s, nullptr);  // a long run of digits: nothing else can follow them
    }
    return end;
}

bool StringToNumber(const char* text, double* out) {
    const char* end;
    double value;
    // Only a lower-case x at the very start selects this branch; "0X10" goes to the decimal
    // reader, which stops after the 0, and the text is refused.
    if (std::strlen(text) > 2 && text[0] == '0' && text[1] == 'x') {
        value = ParseUnsignedHex(text + 2, &end);
    } else if (text[0] == '$') {
        value = ParseUnsignedHex(text + 1, &end);
    } else {
        end = ReadDecimal(text, &value);
        if (end == text) return false;
    }
    if (end == text) return false;
    while (IsSpace(*end)) ++end;
    if (*end != '\0') return false;
    *out = value;
    return true;
}

bool ToNumber(const Value* v, double* out) {
    switch (v->tag) {
        case kTypeNumber:
            *out = v->n;
            return true;
        case kTypeNil:
            *out = 0;
            return true;
        case kTypeString:
            return StringToNumber(AsString(*v)->bytes(), out);
        default:
            return false;
    }
}

// The range test comes first because casting an out-of-range double or NaN to int64_t is
// undefined. 1e14 itself has 15 digits and takes the snprintf path.
int FormatNumber(double n, char* buf) {
    // Integers of up to 14 digits print the same as "%.14g" would; -0 does not.
    if (n > -1e14 && n < 1e14 && n == static_cast<double>(static_cast<int64_t>(n)) && !(n == 0 && std::signbit(n))) {
        int64_t v = static_cast<int64_t>(n);
        char tmp[24];
        int len = 0;
        uint64_t u = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
        // Digits come out lowest first and are reversed afterwards; the do loop makes 0 print one
        // digit.
        do {
            tmp[len++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        int pos = 0;
        if (v < 0) buf[pos++] = '-';
        while (len) buf[pos++] = tmp[--len];
        buf[pos] = '\0';
        return pos;
    }
    return std::snprintf(buf, 32, "%.14g", n);
}

// Returns false for the other types and leaves the slot alone, so the caller can still try a
// metamethod with the original value.
bool ToStringValue(ScriptState* L, Value* slot) {
    if (slot->tag == kTypeString) return true;
    if (slot->tag == kTypeNil) {
        SetString(slot, InternString(L, "", 0));
        return true;
    }
    if (slot->tag != kTypeNumber) return false;
    char buf[32];
    int len = FormatNumber(slot->n, buf);
    SetString(slot, InternString(L, buf, static_cast<size_t>(len)));
    return true;
}

// Applies no conversions and no metamethods: nil differs from 0 here, and NaN differs from itself.
bool RawEquals(const Value* a, const Value* b) {
    if (a->tag != b->tag) return false;
    switch (a->tag) {
        case kTypeNil:
            return true;
        case kTypeNumber:
            return a->n == b->n;
        case kTypeBoolean:
            return a->b == b->b;
        default:
            return a->p == b->p;
    }
}

}  // namespace kal
