// Reading a command's arguments and a callback's results. Argument errors
// are raised at once (RaiseError), whatever the error trapping switch says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/api.h"

namespace kal {

int ArgCount(ScriptState* L);
// Type tag of argument n; kTypeNone beyond the last argument.
int ArgType(ScriptState* L, int n);
// min = max = 0 with arguments, fewer than min, or (max > 0) more than max:
// kErrNotEnoughArguments "Not enough arguments!" / kErrTooManyArguments "Too many arguments for this function!".
void CheckArgs(ScriptState* L, int min, int max);

// The number: nil gives 0, a numeric string converts ($ and 0x hexadecimal
// too); otherwise kErrNumberExpected with Errors.argNumber = n.
double CheckNumber(ScriptState* L, int n);
// CheckNumber, then x >= 0: low 32 bits of the 64-bit truncation (4294967295
// gives -1); x < 0: truncation toward zero (INT32_MIN when out of range).
int32_t CheckInteger(ScriptState* L, int n);
// The default when argument n is missing; otherwise CheckNumber (nil gives 0).
double OptNumber(ScriptState* L, int n, double def);
int32_t OptInteger(ScriptState* L, int n, int32_t def);
// The bytes (NUL-terminated) of a string argument; nil gives "", a number
// its "%.14g" text (the slot is replaced); otherwise kErrStringExpected.
const char* CheckString(ScriptState* L, int n, size_t* length = nullptr);
const char* OptString(ScriptState* L, int n, const char* def, size_t* length = nullptr);
// kErrTableExpected "Table expected in argument %ld!" unless argument n is a table.
void CheckTable(ScriptState* L, int n);
// kErrFunctionExpected "Function expected in argument %ld!" unless argument n is a function.
void CheckFunction(ScriptState* L, int n);
// CheckNumber / CheckString for a table field fetched onto the stack at
// index; errors kErrNumberFieldExpected / kErrStringFieldExpected with Errors.argText = field name.
double CheckFieldNumber(ScriptState* L, int index, const char* field);
const char* CheckFieldString(ScriptState* L, int index, size_t* length, const char* field);
// An integer that may be given as a percentage of base ("50%"); errors
// kErrPercentFormat (bad percent) and kErrStringOrNumberExpected (neither string nor number).
int32_t CheckPercent(ScriptState* L, int n, int32_t base, bool allowOver100);

// A callback's result at index converted like CheckNumber / CheckString;
// never raises: *error = 0, or kErrCallbackNumber / kErrCallbackString.
double ResultNumber(ScriptState* L, int index, ErrorCode* error);
const char* ResultString(ScriptState* L, int index, size_t* length, ErrorCode* error);

// The 32-bit integer conversion of CheckInteger for a number.
int32_t NumberToInteger(double x);

}  // namespace kal
