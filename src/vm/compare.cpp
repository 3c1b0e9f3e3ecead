// Language equality and order, with their metamethod fallbacks.
#include <cstring>

#include "vm/convert.h"
#include "vm/errors.h"
#include "vm/metamethods.h"

namespace kal {

namespace {

bool IsZeroOrEmpty(const Value* v) {
    return (v->tag == kTypeNumber && v->n == 0) || (v->tag == kTypeString && AsString(*v)->length == 0);
}

// Picks the error code for operands that cannot be compared; the order of the two does not matter.
[[noreturn]] void MixError(ScriptState* L, const Value* a, const Value* b) {
    bool numStr = (a->tag == kTypeNumber && b->tag == kTypeString) ||
                  (a->tag == kTypeString && b->tag == kTypeNumber);
    RaiseError(L, numStr ? kErrCompareNumberString : kErrWrongOperator);
}

// Orders by unsigned bytes over the common length, then by length: "ab" against "abc" ties on 2
// bytes and yields -1.
int CompareStrings(const ScriptString* a, const ScriptString* b) {
    uint32_t n = a->length < b->length ? a->length : b->length;
    int c = std::memcmp(a->bytes(), b->bytes(), n);
    if (c != 0) return c;
    return a->length < b->length ? -1 : (a->length > b->length ? 1 : 0);
}

// The order metamethod of both operands; null when missing or not shared.
const Value* OrderMetamethod(ScriptState* L, const Value* a, const Value* b, int event) {
    const Value* tm1 = GetMetamethodOf(L, a, event);
    if (!tm1) return nullptr;
    const Value* tm2 = GetMetamethodOf(L, b, event);
    // Two different handlers give no common order, so the pair counts as having none.
    if (!tm2 || !RawEquals(tm1, tm2)) return nullptr;
    return tm1;
}

}  // namespace

bool ValuesEqual(ScriptState* L, const Value* a, const Value* b) {
    if (a->tag == kTypeNil || b->tag == kTypeNil) {
        if (a->tag == b->tag) return true;
        // Nil equals 0 and the empty string, yet 0 against the empty string ends in MixError, so
        // this equality is not transitive.
        return IsZeroOrEmpty(a->tag == kTypeNil ? b : a);
    }
    if (a->tag != b->tag) MixError(L, a, b);
    switch (a->tag) {
        case kTypeNumber: return a->n == b->n;
        case kTypeBoolean: return a->b == b->b;
        case kTypeTable:
        case kTypeUserdata: {
            if (a->gc == b->gc) return true;
            Table* ma = AsTable(*a)->metatable;
            Table* mb = AsTable(*b)->metatable;
            const Value* tm1 = GetMetamethod(L, ma, kEventEq);
            if (!tm1) return false;
            // Different metatables are fine as long as both hold the same equality handler;
            // otherwise the objects are unequal, with no error raised.
            if (ma != mb) {
                const Value* tm2 = GetMetamethod(L, mb, kEventEq);
                if (!tm2 || !RawEquals(tm1, tm2)) return false;
            }
            return MetaResultTrue(CallMetamethod(L, tm1, a, b));
        }
        // Strings are interned, so equal text means the same pointer; functions compare by
        // identity.
        default: return a->p == b->p;
    }
}

bool LessThan(ScriptState* L, const Value* a, const Value* b) {
    if (a->tag == kTypeNumber && b->tag == kTypeNumber) return a->n < b->n;
    if (a->tag == kTypeNil || b->tag == kTypeNil) {
        const Value* other = a->tag == kTypeNil ? b : a;
        if (other->tag == kTypeNil) return false;
        // Nil against a string is false in both directions, while against a number it counts as 0:
        // nil < 5 holds, 5 < nil does not.
        if (other->tag == kTypeString) return false;
        if (other->tag != kTypeNumber) RaiseError(L, kErrWrongOperator);
        double x = a->tag == kTypeNil ? 0 : a->n;
        double y = b->tag == kTypeNil ? 0 : b->n;
        return x < y;
    }
    if (a->tag != b->tag) MixError(L, a, b);
    if (a->tag == kTypeString) return CompareStrings(AsString(*a), AsString(*b)) < 0;
    // Operands of the remaining types, booleans included, have no built-in order and need a shared
    // handler.
    const Value* tm = OrderMetamethod(L, a, b, kEventLt);
    if (!tm) RaiseError(L, kErrWrongOperator);
    return MetaResultTrue(CallMetamethod(L, tm, a, b));
}

bool LessEqual(ScriptState* L, const Value* a, const Value* b) {
    if (a->tag == kTypeNumber && b->tag == kTypeNumber) return a->n <= b->n;
    if (a->tag == kTypeNil || b->tag == kTypeNil) {
        const Value* other = a->tag == kTypeNil ? b : a;
        if (other->tag == kTypeNil) return true;
        if (other->tag == kTypeString) return false;
        if (other->tag != kTypeNumber) RaiseError(L, kErrWrongOperator);
        double x = a->tag == kTypeNil ? 0 : a->n;
        double y = b->tag == kTypeNil ? 0 : b->n;
        return x <= y;
    }
    if (a->tag != b->tag) MixError(L, a, b);
    if (a->tag == kTypeString) return CompareStrings(AsString(*a), AsString(*b)) <= 0;
    if (const Value* tm = OrderMetamethod(L, a, b, kEventLe)) return MetaResultTrue(CallMetamethod(L, tm, a, b));
    // Without a handler for <=, a <= b is answered as not (b < a), hence the swapped operands. For
    // a pair where neither is less, the result is true.
    if (const Value* tm = OrderMetamethod(L, b, a, kEventLt)) return !MetaResultTrue(CallMetamethod(L, tm, b, a));
    RaiseError(L, kErrWrongOperator);
}

}  // namespace kal
