// The native interface: tables, metatables, iteration, concatenation and globals.
#include "vm/api.h"
#include "vm/api_access.h"
#include "vm/collector.h"
#include "vm/metamethods.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

namespace {

// Null for anything but a table; the raw functions then read nil or skip the store, but still keep
// the stack balanced.
Table* TableAt(ScriptState* L, int index) {
    Value* v = IndexToValue(L, index);
    return v->tag == kTypeTable ? AsTable(*v) : nullptr;
}

}  // namespace

void GetTable(ScriptState* L, int tableIndex) {
    if (GetTop(L) < 1) return;
    Value* t = IndexToValue(L, tableIndex);
    // The lookup may run __index and move the stack, so the result is held in a local and the
    // key's slot is found again through L->top.
    Value r = IndexValue(L, t, L->top - 1, false);
    L->top[-1] = r;
}

void SetTable(ScriptState* L, int tableIndex) {
    if (GetTop(L) < 2) return;
    Value* t = IndexToValue(L, tableIndex);
    // Key and value are popped only after the assignment, so they stay on the stack while
    // __newindex may run.
    AssignValue(L, t, L->top - 2, L->top - 1);
    L->top -= 2;
}

void RawGetAt(ScriptState* L, int tableIndex) {
    if (GetTop(L) < 1) return;
    Table* t = TableAt(L, tableIndex);
    L->top[-1] = t ? *TableGet(t, L->top - 1) : NilValue();
}

void RawSetAt(ScriptState* L, int tableIndex) {
    if (GetTop(L) < 2) return;
    if (Table* t = TableAt(L, tableIndex)) *TableSet(L, t, L->top - 2) = L->top[-1];
    L->top -= 2;
}

void RawGetIndex(ScriptState* L, int tableIndex, int n) {
    Table* t = TableAt(L, tableIndex);
    PushValue(L, t ? *TableGetInt(t, n) : NilValue());
}

void RawSetIndex(ScriptState* L, int tableIndex, int n) {
    if (GetTop(L) < 1) return;
    if (Table* t = TableAt(L, tableIndex)) *TableSetInt(L, t, n) = L->top[-1];
    --L->top;
}

bool GetMetatableAt(ScriptState* L, int index) {
    Table* t = TableAt(L, index);
    // A bare null test would not do: SetMetatableAt answers nil by installing the shared default
    // metatable.
    if (!t || !HasMetatable(L, t)) return false;
    Value v;
    SetTable(&v, t->metatable);
    PushValue(L, v);
    return true;
}

bool SetMetatableAt(ScriptState* L, int index) {
    if (GetTop(L) < 1) return false;
    // The table is looked up before the pop, so a negative index still counts the metatable: -2 is
    // the value just below it.
    Table* t = TableAt(L, index);
    Value mt = L->top[-1];
    --L->top;
    if (!t) return false;
    if (mt.tag == kTypeNil)
        t->metatable = AsTable(L->shared->defaultMetatable);
    else if (mt.tag == kTypeTable)
        t->metatable = AsTable(mt);
    else
        return false;
    return true;
}

bool NextEntry(ScriptState* L, int tableIndex) {
    if (GetTop(L) < 1) return false;
    Table* t = TableAt(L, tableIndex);
    // Makes room for the value, which goes above the key. At the end of the table the key is
    // popped instead, so a loop that pops each value finishes with a balanced stack.
    CheckStack(L, 1);
    if (t && TableNext(L, t, L->top - 1)) {
        ++L->top;
        return true;
    }
    --L->top;
    return false;
}

void ConcatValues(ScriptState* L, int n) {
    if (n > GetTop(L)) n = GetTop(L);
    if (n >= 2) {
        CheckCollection(L);
        // The last argument is the top value's offset from base. With 5 values and n = 3 it is 4,
        // and top then drops by 2, leaving 3 values with the result last. A single value is left
        // as it is.
        Concatenate(L, n, GetTop(L) - 1);
        L->top -= n - 1;
    } else if (n <= 0) {
        PushLString(L, "", 0);
    }
}

void GetGlobal(ScriptState* L, const char* name) {
    PushString(L, name);
    GetTable(L, GLOBALS_INDEX);
}

void SetGlobal(ScriptState* L, const char* name) {
    PushString(L, name);
    // SetTable wants the key below the value, so the name just pushed is moved under it: value,
    // name becomes name, value.
    InsertValue(L, -2);
    SetTable(L, GLOBALS_INDEX);
}

}  // namespace kal
