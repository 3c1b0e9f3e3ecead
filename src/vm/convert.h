// The automatic conversions between numbers and strings, raw equality, and
// the truncations that integer operations apply to numbers.
#pragma once

#include <cstdint>

#include "vm/state.h"

namespace kal {

// Reads the whole text as a number ("0x..." and "$..." hexadecimal, or a
// decimal floating-point number; only white space may follow).
bool StringToNumber(const char* text, double* out);
// Decimal floating point: white space, sign, digits with optional fraction,
// optional exponent (no hexadecimal, infinity or NaN forms). Returns the end
// of the number, or s when there is none.
const char* ScanDecimal(const char* s);
// ScanDecimal, and the number read into *out when there is one.
const char* ReadDecimal(const char* s, double* out);
// A number is itself, nil is 0, a numeric string converts.
bool ToNumber(const Value* v, double* out);
// Formats n with "%.14g" into buf (at least 32 bytes); returns the length.
int FormatNumber(double n, char* buf);
// Replaces the slot's value by its string form (nil: "", numbers: "%.14g").
bool ToStringValue(ScriptState* L, Value* slot);
bool RawEquals(const Value* a, const Value* b);

// Truncates toward zero to int32; out of range (and NaN) gives INT32_MIN.
inline int32_t TruncToInt32(double x) {
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<int32_t>(x);
    return INT32_MIN;
}
// Truncates toward zero to int64 and keeps the low 32 bits; out of the
// 64-bit range (and NaN) the 64-bit value is INT64_MIN, whose low bits are 0.
inline uint32_t TruncToLow32(double x) {
    if (x > -9223372036854775808.0 - 1 && x < 9223372036854775808.0)
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x)));
    return 0;
}

}  // namespace kal
