/*
 * Hands out integer keys for values stored in a table and tracks list lengths explicitly.
 * MakeReference takes a released key if there is one and otherwise extends the recorded length by
 * one. FreeReference links a key into a chain that starts at key 0 and runs through the freed
 * slots themselves.
 */
#include "commands/references.h"

namespace kal {

namespace {

constexpr int kFreeListKey = 0;
constexpr int kReservedKeys = 2;
constexpr int kLengthTableKey = 2;  // registry key of the side table

// Relative indices shift with each push, so they are fixed first: with 5 values on the stack, -2
// becomes 4. Registry and other pseudo-indices pass through unchanged.
int Absolute(ScriptState* L, int index) {
    return (index < 0 && index > REGISTRY_INDEX) ? GetTop(L) + index + 1 : index;
}

// The numeric "n" field of the table, or -1.
int FieldN(ScriptState* L, int t) {
    PushString(L, "n");
    RawGetAt(L, t);
    int n = -1;
    if (TypeAt(L, -1) == kTypeNumber) n = static_cast<int>(ToNumberAt(L, -1));
    Pop(L, 1);
    return n;
}

// Pushes the side table of list lengths (weak keys), creating it on first use.
void PushLengthTable(ScriptState* L) {
    RawGetIndex(L, REGISTRY_INDEX, kLengthTableKey);
    if (TypeAt(L, -1) == kTypeTable) return;
    Pop(L, 1);
    PushNewTable(L);
    PushNewTable(L);
    PushString(L, "__mode");
    PushString(L, "k");
    RawSetAt(L, -3);
    // Weak keys let a measured table be collected although it has an entry here.
    SetMetatableAt(L, -2);
    // The registry takes the copy, and the original stays on the stack as the result.
    PushCopy(L, -1);
    RawSetIndex(L, REGISTRY_INDEX, kLengthTableKey);
}

}  // namespace

int GetListLength(ScriptState* L, int tableIndex) {
    int t = Absolute(L, tableIndex);
    int n = FieldN(L, t);
    if (n >= 0) return n;
    PushLengthTable(L);
    PushCopy(L, t);
    RawGetAt(L, -2);
    if (TypeAt(L, -1) == kTypeNumber) {
        n = static_cast<int>(ToNumberAt(L, -1));
        Pop(L, 2);
        return n;
    }
    Pop(L, 2);
    for (n = 0;; ++n) {
        RawGetIndex(L, t, n + 1);
        bool isNil = TypeAt(L, -1) == kTypeNil;
        Pop(L, 1);
        if (isNil) return n;
    }
}

void SetListLength(ScriptState* L, int tableIndex, int n) {
    int t = Absolute(L, tableIndex);
    if (FieldN(L, t) >= 0) {
        PushString(L, "n");
        PushNumber(L, n);
        RawSetAt(L, t);
        return;
    }
    PushLengthTable(L);
    PushCopy(L, t);
    PushNumber(L, n);
    RawSetAt(L, -3);
    Pop(L, 1);
}

int MakeReference(ScriptState* L, int tableIndex) {
    int t = Absolute(L, tableIndex);
    if (TypeAt(L, -1) == kTypeNil) {
        Pop(L, 1);
        return -1;
    }
    RawGetIndex(L, t, kFreeListKey);
    int ref = static_cast<int>(ToNumberAt(L, -1));
    Pop(L, 1);
    if (ref != 0) {
        // The freed slot holds the next free key, which becomes the new head. After releasing 3
        // and then 5, key 0 holds 5 and slot 5 holds 3, so the next calls return 5 and then 3.
        RawGetIndex(L, t, ref);
        RawSetIndex(L, t, kFreeListKey);
    } else {
        ref = GetListLength(L, t);
        // An empty table therefore starts at key 3, clear of the reserved keys.
        if (ref < kReservedKeys) ref = kReservedKeys;
        ++ref;
        SetListLength(L, t, ref);
    }
    RawSetIndex(L, t, ref);
    return ref;
}

// Release a key only once per MakeReference; a second release in a row would link the slot to
// itself.
void FreeReference(ScriptState* L, int tableIndex, int key) {
    if (key < 0) return;
    int t = Absolute(L, tableIndex);
    RawGetIndex(L, t, kFreeListKey);
    RawSetIndex(L, t, key);
    PushNumber(L, key);
    RawSetIndex(L, t, kFreeListKey);
}

}  // namespace kal
