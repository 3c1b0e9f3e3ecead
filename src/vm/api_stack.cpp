// The native interface: stack positions, pushing and reading values.
#include <cstring>

#include "vm/api.h"
#include "vm/api_access.h"
#include "vm/collector.h"
#include "vm/convert.h"
#include "vm/functions.h"
#include "vm/metamethods.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

// Callers recognise this object by its address as well as by its tag, so there must be just one.
Value kNoneValue = [] {
    Value v;
    v.tag = kTypeNone;
    v.n = 0;
    return v;
}();

// Turns an index into an address without raising. With three values in the call, 3 and -1 both
// give the last one, -3 gives the first, and 4, 0 and -4 give kNoneValue. A stack address goes
// stale as soon as the stack grows.
Value* IndexToValue(ScriptState* L, int index) {
    if (index > 0) {
        Value* o = L->base + (index - 1);
        return o < L->top ? o : &kNoneValue;
    }
    if (index > REGISTRY_INDEX) {
        if (index == 0 || L->top + index < L->base) return &kNoneValue;
        return L->top + index;
    }
    if (index == REGISTRY_INDEX) return &L->shared->registry;
    if (index == GLOBALS_INDEX) return &L->globals;
    // Index -10003 gives i = 2, the second upvalue, stored at upvalues()[1]. The slot below base
    // holds the running function; a script function there has no native upvalues to offer.
    int i = GLOBALS_INDEX - index;
    Value* fn = L->base - 1;
    if (fn->tag != kTypeFunction || !AsClosure(*fn)->isNative) return &kNoneValue;
    NativeClosure* c = AsNativeClosure(*fn);
    return i <= c->upvalueCount ? &c->upvalues()[i - 1] : &kNoneValue;
}

int GetTop(ScriptState* L) { return static_cast<int>(L->top - L->base); }

// Grows with nil or cuts down. A negative index counts from the top: -1 changes nothing, and
// Pop(L, 2) passes -3, which lowers top by two. Dropping too far stops at base, so the caller's
// slots are never released.
void SetTop(ScriptState* L, int index) {
    if (index >= 0) {
        int have = GetTop(L);
        if (index > have) CheckStack(L, index - have);
        // Taken after CheckStack, since growing the stack may move it.
        Value* target = L->base + index;
        while (L->top < target) SetNil(L->top++);
        L->top = target;
    } else {
        Value* target = L->top + index + 1;
        L->top = target < L->base ? L->base : target;
    }
}

int TypeAt(ScriptState* L, int index) { return IndexToValue(L, index)->tag; }

void PushCopy(ScriptState* L, int index) { PushValue(L, *IndexToValue(L, index)); }

void InsertValue(ScriptState* L, int index) {
    Value* p = IndexToValue(L, index);
    // Registry, globals, upvalues and kNoneValue lie outside the call's slots, so such an index
    // leaves the stack unchanged.
    if (p < L->base || p >= L->top) return;
    Value v = L->top[-1];
    // Shifts from the top downwards so that no value is overwritten before it is copied: a b c
    // with index 1 becomes c a b.
    for (Value* q = L->top - 1; q > p; --q) *q = q[-1];
    *p = v;
}

void RemoveValue(ScriptState* L, int index) {
    Value* p = IndexToValue(L, index);
    if (p < L->base || p >= L->top) return;
    while (++p < L->top) p[-1] = *p;
    --L->top;
}

// The limit counts what the call already holds: with 2000 values, 48 more are granted and 49
// refused. On success the frame's own top is raised as well, so that it covers the promised room.
bool EnsureStack(ScriptState* L, int n) {
    if (n < 0 || GetTop(L) + n > MAX_NATIVE_STACK) return false;
    CheckStack(L, n);
    if (L->frame->top < L->top + n) L->frame->top = L->top + n;
    return true;
}

void PushNil(ScriptState* L) { PushValue(L, NilValue()); }
void PushNumber(ScriptState* L, double n) { PushValue(L, NumberValue(n)); }

void PushLString(ScriptState* L, const char* s, size_t len) {
    // The collection check runs before the string is made, because until the push only a local
    // variable refers to it.
    CheckCollection(L);
    Value v;
    SetString(&v, InternString(L, s, len));
    PushValue(L, v);
}

void PushString(ScriptState* L, const char* s) {
    if (!s)
        PushNil(L);
    else
        PushLString(L, s, std::strlen(s));
}

void PushLightPointer(ScriptState* L, void* p) {
    Value v;
    SetLight(&v, p);
    PushValue(L, v);
}

void PushNewTable(ScriptState* L) {
    CheckCollection(L);
    Value v;
    SetTable(&v, NewTable(L, 0, 0));
    PushValue(L, v);
}

// The count is cut to what the call holds and to 255, so a request for 300 takes at most the top
// 255 values.
void PushCommand(ScriptState* L, CommandFn fn, int upvalues) {
    if (upvalues < 0) upvalues = 0;
    if (upvalues > GetTop(L)) upvalues = GetTop(L);
    if (upvalues > 255) upvalues = 255;
    CheckCollection(L);
    NativeClosure* c = NewNativeClosure(L, fn, upvalues);
    // The values stay on the stack until the closure exists. They are then read from just above
    // the lowered top, so the deepest of them becomes upvalue 1.
    L->top -= upvalues;
    for (int i = 0; i < upvalues; ++i) c->upvalues()[i] = L->top[i];
    Value v;
    SetFunction(&v, c);
    PushValue(L, v);
}

double ToNumberAt(ScriptState* L, int index) {
    double n;
    return ToNumber(IndexToValue(L, index), &n) ? n : 0;
}

bool IsNumberAt(ScriptState* L, int index) {
    double n;
    return ToNumber(IndexToValue(L, index), &n);
}

const char* ToStringAt(ScriptState* L, int index) {
    Value* v = IndexToValue(L, index);
    // The conversion writes to the value in place, so the shared none value must be turned away
    // first. After a number is converted, TypeAt reports a string for that index.
    if (v == &kNoneValue) return nullptr;
    if (!ToStringValue(L, v)) return nullptr;
    return AsString(*v)->bytes();
}

// Measuring a value that is not yet a string converts it in place, just as ToStringAt does.
size_t StringLengthAt(ScriptState* L, int index) {
    Value* v = IndexToValue(L, index);
    if (v == &kNoneValue) return 0;
    if (v->tag == kTypeString) return AsString(*v)->length;
    if (!ToStringValue(L, v)) return 0;
    return AsString(*v)->length;
}

// Unlike the language's own equality, this treats the number 0 and the empty string as true.
bool IsTruthyAt(ScriptState* L, int index) {
    const Value* v = IndexToValue(L, index);
    return !(v->tag == kTypeNil || v->tag == kTypeNone || (v->tag == kTypeBoolean && v->b == 0));
}

// Only these four tags give an address; strings, numbers and kTypeUserdata give null.
void* ToPointerAt(ScriptState* L, int index) {
    const Value* v = IndexToValue(L, index);
    switch (v->tag) {
        case kTypeTable:
        case kTypeFunction:
        case kTypeThread:
        case kTypeLightUserdata:
            return v->p;
        default:
            return nullptr;
    }
}

bool RawEqualAt(ScriptState* L, int index1, int index2) {
    const Value* a = IndexToValue(L, index1);
    const Value* b = IndexToValue(L, index2);
    // None equals nothing, not even another none; without this test two missing arguments would be
    // compared as values.
    if (a == &kNoneValue || b == &kNoneValue) return false;
    return RawEquals(a, b);
}

bool EqualAt(ScriptState* L, int index1, int index2) {
    const Value* a = IndexToValue(L, index1);
    const Value* b = IndexToValue(L, index2);
    if (a == &kNoneValue || b == &kNoneValue) return false;
    return ValuesEqual(L, a, b);
}

}  // namespace kal
