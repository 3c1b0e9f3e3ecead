/*
 * Turns command arguments, table fields and callback results into C++ numbers, integers and
 * strings. NumberAt and StringAt do the type tests and conversions, and the public functions
 * differ mainly in how they report a failure. The Check functions record an argument number or
 * field name and raise, while the Result functions hand back a code. The Opt functions use their
 * default only for a missing argument, so an explicit nil is still converted.
 */
#include "commands/args.h"

#include <cstring>

#include "runtime/error_state.h"
#include "vm/convert.h"

namespace kal {

namespace {

// The number is stored first because RaiseError does not come back. Callers depend on that:
// CheckNumber would otherwise return an unset x.
[[noreturn]] void ArgError(ScriptState* L, ErrorCode code, int n) {
    SetErrorArgNumber(n);
    RaiseError(L, code);
}

[[noreturn]] void FieldError(ScriptState* L, ErrorCode code, const char* field) {
    SetErrorArgText(field);
    RaiseError(L, code);
}

// On false, *out is left untouched, so callers must either raise or supply their own value.
bool NumberAt(ScriptState* L, int index, double* out) {
    int t = TypeAt(L, index);
    if (t == kTypeNone || (t != kTypeNumber && t != kTypeNil && t != kTypeString)) return false;
    // Rejects strings that do not read as a number; the type test above lets every string through.
    if (!IsNumberAt(L, index)) return false;
    *out = ToNumberAt(L, index);
    return true;
}

const char* StringAt(ScriptState* L, int index, size_t* length) {
    int t = TypeAt(L, index);
    if (t != kTypeString && t != kTypeNumber && t != kTypeNil) return nullptr;
    const char* s = ToStringAt(L, index);
    // The length is read after the conversion, because converting a number replaces the slot with
    // its text.
    if (s && length) *length = StringLengthAt(L, index);
    return s;
}

}  // namespace

int32_t NumberToInteger(double x) {
    // NaN fails this test and takes the signed path below. 4294967301 gives 5 here, while -1.5
    // gives -1 through TruncToInt32.
    if (x >= 0) return static_cast<int32_t>(TruncToLow32(x));
    return TruncToInt32(x);
}

int ArgCount(ScriptState* L) { return GetTop(L); }
int ArgType(ScriptState* L, int n) { return n >= 1 && n <= GetTop(L) ? TypeAt(L, n) : kTypeNone; }

void CheckArgs(ScriptState* L, int min, int max) {
    int n = GetTop(L);
    // A max of 0 means "no arguments" only together with min 0. With min 1 and max 0, one or more
    // arguments are accepted.
    if (min == 0 && max == 0 && n > 0) RaiseError(L, kErrTooManyArguments);
    if (n < min) RaiseError(L, kErrNotEnoughArguments);
    if (max > 0 && n > max) RaiseError(L, kErrTooManyArguments);
}

double CheckNumber(ScriptState* L, int n) {
    double x;
    // A missing argument is looked up as index 0, so a slot above the stack top is not read.
    if (!NumberAt(L, ArgType(L, n) == kTypeNone ? 0 : n, &x)) ArgError(L, kErrNumberExpected, n);
    return x;
}

int32_t CheckInteger(ScriptState* L, int n) { return NumberToInteger(CheckNumber(L, n)); }

double OptNumber(ScriptState* L, int n, double def) {
    return ArgType(L, n) == kTypeNone ? def : CheckNumber(L, n);
}

int32_t OptInteger(ScriptState* L, int n, int32_t def) {
    return ArgType(L, n) == kTypeNone ? def : CheckInteger(L, n);
}

const char* CheckString(ScriptState* L, int n, size_t* length) {
    const char* s = ArgType(L, n) == kTypeNone ? nullptr : StringAt(L, n, length);
    if (!s) ArgError(L, kErrStringExpected, n);
    return s;
}

const char* OptString(ScriptState* L, int n, const char* def, size_t* length) {
    if (ArgType(L, n) == kTypeNone) {
        // The default never passes through StringAt, so its length is set here; a null default
        // counts as length 0.
        if (length) *length = def ? std::strlen(def) : 0;
        return def;
    }
    return CheckString(L, n, length);
}

void CheckTable(ScriptState* L, int n) {
    if (ArgType(L, n) != kTypeTable) ArgError(L, kErrTableExpected, n);
}

void CheckFunction(ScriptState* L, int n) {
    if (ArgType(L, n) != kTypeFunction) ArgError(L, kErrFunctionExpected, n);
}

// The index is a stack position, not an argument number, so ArgType is not consulted and the error
// carries the field name.
double CheckFieldNumber(ScriptState* L, int index, const char* field) {
    double x;
    if (!NumberAt(L, index, &x)) FieldError(L, kErrNumberFieldExpected, field);
    return x;
}

const char* CheckFieldString(ScriptState* L, int index, size_t* length, const char* field) {
    const char* s = StringAt(L, index, length);
    if (!s) FieldError(L, kErrStringFieldExpected, field);
    return s;
}

// Numbers and nil are taken as they are and ignore base; only a string can be a percentage. With
// base 640, "50%" gives 320 and "50" gives 50. "150%" raises unless allowOver100 is set.
int32_t CheckPercent(ScriptState* L, int n, int32_t base, bool allowOver100) {
    int t = ArgType(L, n);
    if (t == kTypeNil || t == kTypeNumber) return TruncToInt32(CheckNumber(L, n));
    // A missing argument has type kTypeNone and ends here too.
    if (t != kTypeString) ArgError(L, kErrStringOrNumberExpected, n);
    const char* s = ToStringAt(L, n);
    // A decimal number ("0x10" reads as 0 followed by ignored text).
    double x = 0;
    const char* end = ReadDecimal(s, &x);
    if (end == s) ArgError(L, kErrPercentFormat, n);
    // Only a % directly after the number makes a percentage. Other trailing text is ignored, and a
    // plain number skips the range test below.
    if (*end != '%') return TruncToInt32(x);
    if (x < 0 || (!allowOver100 && x > 100)) ArgError(L, kErrPercentFormat, n);
    // The product is computed in double, so it cannot overflow int32_t; the fraction is dropped,
    // so 33% of 10 gives 3.
    return TruncToInt32(x * base / 100);
}

double ResultNumber(ScriptState* L, int index, ErrorCode* error) {
    double x = 0;
    *error = NumberAt(L, index, &x) ? 0 : kErrCallbackNumber;
    return *error ? 0 : x;
}

const char* ResultString(ScriptState* L, int index, size_t* length, ErrorCode* error) {
    const char* s = StringAt(L, index, length);
    *error = s ? 0 : kErrCallbackString;
    // StringAt leaves the length unset on failure, so it is cleared for callers that read it
    // regardless.
    if (!s && length) *length = 0;
    return s;
}

}  // namespace kal
