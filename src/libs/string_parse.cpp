// Text as numbers: Val (the option number syntax, with the count of
// characters read) and ToNumber (the machine's conversion, or an unsigned
// 32-bit integer in another base).
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "commands/args.h"
#include "libs/string_commands.h"
#include "vm/convert.h"

namespace kal {

namespace {

int DigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// Reads a number at p: "$" or "0x" and hexadecimal digits, "%" and binary
// digits, or a decimal number starting with a digit. Returns the
// characters read (0 when there is no number).
size_t ReadNumber(const char* p, double* value) {
    *value = 0;
    bool hex = p[0] == '$' || (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'));
    if (hex || p[0] == '%') {
        int base = hex ? 16 : 2;
        size_t prefix = p[0] == '0' ? 2 : 1;
        size_t i = prefix;
        double v = 0;
        for (; DigitValue(static_cast<unsigned char>(p[i])) < base; ++i)
            v = v * base + DigitValue(static_cast<unsigned char>(p[i]));
        if (i == prefix) return 0;
        *value = v;
        return i;
    }
    if (p[0] < '0' || p[0] > '9') return 0;
    char* end = nullptr;
    *value = std::strtod(p, &end);
    return static_cast<size_t>(end - p);
}

// strtoul's reading with a 32-bit unsigned long: white space, a sign,
// "0x" for base 16, digits; too large saturates at 4294967295 and a "-"
// negates modulo 2^32. False when no digit was read or anything but
// white space follows.
bool ReadUnsigned(const char* p, const char* end, int base, uint32_t* out) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (base == 16 && end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        DigitValue(static_cast<unsigned char>(p[2])) < 16)
        p += 2;
    const char* digits = p;
    uint64_t v = 0;
    bool overflow = false;
    for (; p < end && DigitValue(static_cast<unsigned char>(*p)) < base; ++p) {
        v = v * base + DigitValue(static_cast<unsigned char>(*p));
        if (v > UINT32_MAX) {
            overflow = true;
            v = UINT32_MAX;
        }
    }
    if (p == digits) return false;
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p != end) return false;
    uint32_t r = static_cast<uint32_t>(v);
    *out = overflow ? UINT32_MAX : negative ? static_cast<uint32_t>(0u - r) : r;
    return true;
}

}  // namespace

int CmdVal(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const char* s = CheckString(L, 1);
    bool negative = s[0] == '-';
    double value = 0;
    size_t read = ReadNumber(s + (negative ? 1 : 0), &value);
    PushNumber(L, read && negative ? -value : value);
    PushNumber(L, static_cast<double>(read));
    return 2;
}

int CmdToNumber(ScriptState* L) {
    CheckArgs(L, 1, 2);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    int base = TruncToInt32(OptNumber(L, 2, 10));
    if (base == 10) {
        PushNumber(L, ToNumberAt(L, 1));
        return 1;
    }
    if (base < 2 || base > 36) return kErrWrongUsage;
    uint32_t v = 0;
    PushNumber(L, ReadUnsigned(s, s + length, base, &v) ? v : 0);
    return 1;
}

}  // namespace kal
