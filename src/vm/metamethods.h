// Metatables and the metamethod fallbacks of indexing, assignment,
// arithmetic, comparison and calls.
#pragma once

#include "vm/state.h"

namespace kal {

enum Event : int {
    kEventIndex = 0,
    kEventNewIndex,
    kEventGc,
    kEventMode,
    kEventEq,
    kEventAdd,
    kEventSub,
    kEventMul,
    kEventDiv,
    kEventDivInt,
    kEventMod,
    kEventLsh,
    kEventRsh,
    kEventOr,
    kEventAnd,
    kEventXor,
    kEventPow,
    kEventUnm,
    kEventNot,
    kEventLt,
    kEventLe,
    kEventConcat,
    kEventCall,
};

// Interns and fixes the 23 event names (machine creation).
void InitEventNames(ScriptState* L);

// Cached raw lookup of an event in a metatable; null when absent.
const Value* GetMetamethod(ScriptState* L, Table* metatable, int event);
// True when the metatable has no entry for the event (one of the cached
// events, up to kEventEq); the cache answers most of the time.
inline bool LacksMetamethod(ScriptState* L, Table* metatable, int event) {
    return (metatable->metamethodAbsent & (1u << event)) || !GetMetamethod(L, metatable, event);
}
// The value's metatable's entry (uncached); null for values without one.
const Value* GetMetamethodOf(ScriptState* L, const Value* v, int event);
inline bool HasMetatable(ScriptState* L, const Table* t) {
    return t->metatable != static_cast<Table*>(L->shared->defaultMetatable.gc);
}

// Calls f(a, b) with one result and returns it.
Value CallMetamethod(ScriptState* L, const Value* f, const Value* a, const Value* b);

// obj[key] with __index. raiseOnMissingField: a table without __index
// raises kErrFieldNotInitialized (GET_FIELD) instead of giving nil.
Value IndexValue(ScriptState* L, const Value* obj, const Value* key, bool raiseOnMissingField);
// obj[key] = value with __newindex.
void AssignValue(ScriptState* L, const Value* obj, const Value* key, const Value* value);

// Arithmetic of an ADD..BIT_NOT opcode when an operand is not a number:
// conversion, then the metamethod; the result goes to the stack slot at
// offset dest from the stack's start.
void ArithmeticFallback(ScriptState* L, ptrdiff_t dest, const Value* b, const Value* c, int opcode);
// The operation of opcode on two numbers (raises kErrDivisionByZero for a zero divisor).
double ArithmeticOnNumbers(ScriptState* L, int opcode, double b, double c);

// Language equality and order (may call metamethods).
bool ValuesEqual(ScriptState* L, const Value* a, const Value* b);
bool LessThan(ScriptState* L, const Value* a, const Value* b);
bool LessEqual(ScriptState* L, const Value* a, const Value* b);

// Falseness of the truth test: 1 for nil, false, 0 and ""; raises kErrWrongOperator
// for tables, functions and other objects.
int Falseness(ScriptState* L, const Value* v);

// Concatenates the total values ending at register last (relative to base).
void Concatenate(ScriptState* L, int total, int last);

// The metamethod result truth rule: nil and the number 0 are false.
inline bool MetaResultTrue(const Value& v) {
    return !(v.tag == kTypeNil || (v.tag == kTypeNumber && v.n == 0) || (v.tag == kTypeBoolean && v.b == 0));
}

}  // namespace kal
