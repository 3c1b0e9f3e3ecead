// Type queries, the conditional, iteration, metatables and raw access.
#include "commands/args.h"
#include "libs/system_commands.h"
#include "vm/convert.h"

namespace kal {

namespace {

// Pushes the __metatable field of the value's metatable and returns true,
// or pushes nothing when there is no metatable or no such field.
bool PushProtection(ScriptState* L, int index) {
    if (!GetMetatableAt(L, index)) return false;
    PushString(L, "__metatable");
    RawGetAt(L, -2);
    // Removes the metatable from under the field, so the caller finds exactly one new value on the
    // stack.
    RemoveValue(L, -2);
    if (TypeAt(L, -1) != kTypeNil) return true;
    Pop(L, 1);
    return false;
}

}  // namespace

int CmdGetType(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int result;
    // Types without a case of their own, such as booleans and threads, report -1.
    switch (TypeAt(L, 1)) {
        case kTypeNil: result = 0; break;
        case kTypeNumber: result = 2; break;
        case kTypeString: result = 3; break;
        case kTypeTable: result = 4; break;
        case kTypeFunction: result = 5; break;
        default: result = -1; break;
    }
    PushNumber(L, result);
    return 1;
}

int CmdIIf(ScriptState* L) {
    CheckArgs(L, 3, 3);
    bool condition;
    // Zero, the empty text and nil choose the third argument, and a boolean is a type error. Both
    // alternatives were evaluated before the call, so this cannot guard an expression from
    // running.
    switch (TypeAt(L, 1)) {
        case kTypeNil: condition = false; break;
        case kTypeNumber: condition = ToNumberAt(L, 1) != 0; break;
        case kTypeString: condition = StringLengthAt(L, 1) != 0; break;
        default: return kErrWrongType;
    }
    PushCopy(L, condition ? 2 : 3);
    return 1;
}

int CmdPairs(ScriptState* L) {
    CheckArgs(L, 1, 1);
    CheckTable(L, 1);
    // Pushes what a generic loop needs: the step function, the table, and nil as the key before
    // the first entry.
    GetGlobal(L, "nextitem");
    PushCopy(L, 1);
    PushNil(L);
    return 3;
}

int CmdNextItem(ScriptState* L) {
    CheckArgs(L, 1, 2);
    CheckTable(L, 1);
    // A missing key becomes nil, which starts the traversal, and any given key ends up on top for
    // NextEntry.
    SetTop(L, 2);
    if (NextEntry(L, 1)) return 2;
    PushNil(L);
    return 1;
}

int CmdIPairs(ScriptState* L) {
    CheckArgs(L, 1, 2);
    CheckTable(L, 1);
    // The command plays two parts: with the table alone it returns itself as the step function,
    // and the loop then calls it with a table and a key. An explicit nil as second argument is not
    // "none" and goes to CheckNumber.
    if (ArgType(L, 2) == kTypeNone) {
        GetGlobal(L, "ipairs");
        PushCopy(L, 1);
        PushNumber(L, -1);
        return 3;
    }
    // The sum is made in double, so the largest 32-bit key does not overflow. Starting from -1,
    // the first key read is 0.
    double next = static_cast<double>(TruncToInt32(CheckNumber(L, 2))) + 1;
    // Pushed twice: the first copy is the returned key, the second is replaced by the item
    // RawGetAt finds.
    PushNumber(L, next);
    PushNumber(L, next);
    RawGetAt(L, 1);
    if (TypeAt(L, -1) == kTypeNil) return 0;
    return 2;
}

int CmdGetMetaTable(ScriptState* L) {
    CheckArgs(L, 1, 1);
    // A protected metatable stays hidden; the script gets the __metatable field instead.
    if (PushProtection(L, 1)) return 1;
    if (!GetMetatableAt(L, 1)) PushNil(L);
    return 1;
}

int CmdSetMetaTable(ScriptState* L) {
    CheckArgs(L, 2, 2);
    CheckTable(L, 1);
    int type = TypeAt(L, 2);
    if (type != kTypeNil && type != kTypeTable) return kErrTableOrNilExpected;
    // Tested before anything is changed, so a protected table keeps its metatable even when nil is
    // passed.
    if (PushProtection(L, 1)) return kErrProtectedMetatable;
    PushCopy(L, 2);
    SetMetatableAt(L, 1);
    PushCopy(L, 1);
    return 1;
}

int CmdRawGet(ScriptState* L) {
    CheckArgs(L, 2, 2);
    CheckTable(L, 1);
    PushCopy(L, 2);
    RawGetAt(L, 1);
    return 1;
}

int CmdRawSet(ScriptState* L) {
    CheckArgs(L, 3, 3);
    CheckTable(L, 1);
    // RawSetAt consumes the copies, so the table is still argument 1 and can be returned.
    PushCopy(L, 2);
    PushCopy(L, 3);
    RawSetAt(L, 1);
    PushCopy(L, 1);
    return 1;
}

int CmdRawEqual(ScriptState* L) {
    CheckArgs(L, 2, 2);
    PushNumber(L, RawEqualAt(L, 1, 2) ? 1 : 0);
    return 1;
}

}  // namespace kal
