/*
 * Decides what indexing, assignment and arithmetic do beyond the plain table or number case, and
 * holds the truth test. Indexing and assignment try the table itself, then follow __index or
 * __newindex from object to object until a slot, a function or an error ends the walk; arithmetic
 * converts its operands first and looks for a metamethod after that. Handlers are called through
 * the script stack, so values are copied to locals before a call that may move it. InitEventNames
 * has to run before the lookups.
 */
#include "vm/metamethods.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/error_state.h"
#include "vm/calls.h"
#include "vm/convert.h"
#include "vm/errors.h"
#include "format/opcodes.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

namespace {

// Indexed by Event, so the order must match the enum: entry 4 is __eq, entry 11 is __lsh.
constexpr const char* kEventNames[kMetamethodCount] = {
    "__index", "__newindex", "__gc",  "__mode", "__eq",  "__add",    "__sub",    "__mul",
    "__div",   "__divint",   "__mod", "__lsh",  "__rsh", "__or",     "__and",    "__xor",
    "__pow",   "__unm",      "__not", "__lt",   "__le",  "__concat", "__call",
};

constexpr int kMaxMetaLoop = 100;

// Errors.argText for kErrFieldNotInitialized: a number as "%g", a string in double quotes.
void DescribeKey(const Value* key) {
    // Text longer than the buffer is cut by snprintf, possibly losing the closing quote. A nil key
    // is shown as 0.
    char buf[kErrorArgTextSize];
    if (key->tag == kTypeNumber) {
        std::snprintf(buf, sizeof buf, "%g", key->n);
    } else if (key->tag == kTypeString) {
        std::snprintf(buf, sizeof buf, "\"%s\"", AsString(*key)->bytes());
    } else if (key->tag == kTypeNil) {
        std::snprintf(buf, sizeof buf, "0");
    } else {
        static const char* const names[] = {"nil", "boolean", "lightuserdata", "number", "string",
                                            "table", "function", "userdata", "thread"};
        int tag = key->tag;
        std::snprintf(buf, sizeof buf, "<%s>", tag >= 0 && tag <= 8 ? names[tag] : "value");
    }
    SetErrorArgText(buf);
}

}  // namespace

void InitEventNames(ScriptState* L) {
    for (int e = 0; e < kMetamethodCount; ++e) {
        ScriptString* s = InternCString(L, kEventNames[e]);
        s->mark |= kMarkFixed;
        L->shared->eventNames[e] = s;
    }
}

const Value* GetMetamethod(ScriptState* L, Table* mt, int event) {
    // Only absence is cached, one bit per event up to kEventEq: event 4 uses mask 16. A set bit
    // ends the search without reading the table, so a field added later is seen only once the bit
    // is cleared.
    if (event <= kEventEq) {
        uint8_t bit = static_cast<uint8_t>(1u << event);
        if (mt->metamethodAbsent & bit) return nullptr;
        const Value* v = TableGetString(mt, EventName(L, event));
        if (IsNil(*v)) {
            mt->metamethodAbsent |= bit;
            return nullptr;
        }
        return v;
    }
    const Value* v = TableGetString(mt, EventName(L, event));
    return IsNil(*v) ? nullptr : v;
}

const Value* GetMetamethodOf(ScriptState* L, const Value* v, int event) {
    // Numbers, strings and functions have no metatable here, so indexing them ends in an error.
    if (v->tag != kTypeTable) return nullptr;
    const Value* tm = TableGetString(AsTable(*v)->metatable, EventName(L, event));
    return IsNil(*tm) ? nullptr : tm;
}

Value CallMetamethod(ScriptState* L, const Value* f, const Value* a, const Value* b) {
    // f, a and b may point into the stack, so they are copied before CheckStack can move it.
    Value fv = *f, av = *a, bv = *b;
    CheckStack(L, 3);
    L->top[0] = fv;
    L->top[1] = av;
    L->top[2] = bv;
    L->top += 3;
    CallValueChecked(L, L->top - 3, 1);
    return *--L->top;
}

Value IndexValue(ScriptState* L, const Value* objIn, const Value* keyIn, bool raiseOnMissingField) {
    Value obj = *objIn;
    Value key = *keyIn;
    const Value* slot = objIn;
    for (int loop = 0;; ++loop) {
        // Stops cyclic __index chains: loop values 0 to 100 are allowed, and the 102nd pass
        // raises.
        if (loop > kMaxMetaLoop) {
            SetErrorArgText("#1");
            RaiseError(L, kErrInternalLimitCode);
        }
        const Value* tm;
        if (obj.tag == kTypeTable) {
            Table* t = AsTable(obj);
            const Value* v = TableGet(t, &key);
            if (!IsNil(*v)) return *v;
            tm = GetMetamethod(L, t->metatable, kEventIndex);
            if (!tm) {
                if (raiseOnMissingField) {
                    DescribeKey(&key);
                    RaiseError(L, kErrFieldNotInitialized);
                }
                return NilValue();
            }
        } else {
            tm = GetMetamethodOf(L, &obj, kEventIndex);
            if (!tm) RaiseNamedError(L, slot, kErrTableNotFound, "{}");
        }
        if (tm->tag == kTypeFunction) return CallMetamethod(L, tm, &obj, &key);
        // A non-function __index becomes the next object, searched with the same key. slot is
        // cleared since only the first object is a value the caller passed in and an error could
        // name.
        obj = *tm;
        slot = nullptr;
    }
}

void AssignValue(ScriptState* L, const Value* objIn, const Value* keyIn, const Value* valueIn) {
    Value obj = *objIn;
    Value key = *keyIn;
    Value value = *valueIn;
    const Value* slot = objIn;
    for (int loop = 0;; ++loop) {
        if (loop > kMaxMetaLoop) {
            SetErrorArgText("#2");
            RaiseError(L, kErrInternalLimitCode);
        }
        const Value* tm;
        if (obj.tag == kTypeTable) {
            Table* t = AsTable(obj);
            // TableSet comes first: a slot already holding a value is overwritten directly, and
            // __newindex is consulted only for a nil one.
            Value* dst = TableSet(L, t, &key);
            if (!IsNil(*dst) || (tm = GetMetamethod(L, t->metatable, kEventNewIndex)) == nullptr) {
                *dst = value;
                return;
            }
        } else {
            tm = GetMetamethodOf(L, &obj, kEventNewIndex);
            if (!tm) RaiseNamedError(L, slot, kErrTableNotFound, "{}");
        }
        if (tm->tag == kTypeFunction) {
            // tm points into a metatable and is copied before the call. The handler gets object,
            // key and value, and with 0 results there is nothing to pop.
            Value fv = *tm;
            CheckStack(L, 4);
            L->top[0] = fv;
            L->top[1] = obj;
            L->top[2] = key;
            L->top[3] = value;
            L->top += 4;
            CallValueChecked(L, L->top - 4, 0);
            return;
        }
        obj = *tm;
        slot = nullptr;
    }
}

double ArithmeticOnNumbers(ScriptState* L, int op, double b, double c) {
    switch (op) {
        case OP_ADD: return b + c;
        case OP_SUB: return b - c;
        case OP_MUL: return b * c;
        case OP_DIV:
            if (c == 0) RaiseError(L, kErrDivisionByZero);
            return b / c;
        case OP_INT_DIV:
        case OP_MOD: {
            // 64-bit operands let -2147483648 / -1 give 2147483648 instead of overflowing.
            // Division truncates toward zero: -7 and 2 give -3, with remainder -1.
            int64_t x = TruncToInt32(b);
            int64_t y = TruncToInt32(c);
            if (y == 0) RaiseError(L, kErrDivisionByZero);
            return static_cast<double>(op == OP_INT_DIV ? x / y : x % y);
        }
        // The count is taken modulo 32, so a shift by 33 moves by 1.
        case OP_SHIFT_LEFT: return static_cast<double>(static_cast<uint32_t>(TruncToLow32(b) << (TruncToLow32(c) & 31)));
        case OP_SHIFT_RIGHT: return static_cast<double>(TruncToLow32(b) >> (TruncToLow32(c) & 31));
        case OP_BIT_OR: return static_cast<double>(TruncToLow32(b) | TruncToLow32(c));
        case OP_BIT_AND: return static_cast<double>(TruncToLow32(b) & TruncToLow32(c));
        case OP_BIT_XOR: return static_cast<double>(TruncToLow32(b) ^ TruncToLow32(c));
        case OP_POW: return std::pow(b, c);
        case OP_NEGATE: return -b;
        case OP_BIT_NOT: return static_cast<double>(~TruncToLow32(b));
        default: return 0;
    }
}

void ArithmeticFallback(ScriptState* L, ptrdiff_t dest, const Value* b, const Value* c, int op) {
    double x, y;
    if (ToNumber(b, &x) && ToNumber(c, &y)) {
        double r = ArithmeticOnNumbers(L, op, x, y);
        SetNumber(L->stack + dest, r);
        return;
    }
    // Opcode numbers run parallel to Event at a distance of 6: 11 becomes 5, kEventAdd. Inserting
    // an opcode or an event within that range breaks the mapping.
    int event = op == OP_BIT_NOT ? kEventNot : op - 6;
    const Value* tm = GetMetamethodOf(L, b, event);
    // The left operand's entry takes precedence; if it is not a function, the error is raised
    // without trying the right one.
    if (!tm) tm = GetMetamethodOf(L, c, event);
    if (!tm || tm->tag != kTypeFunction) RaiseError(L, kErrWrongOperator);
    Value r = CallMetamethod(L, tm, b, c);
    L->stack[dest] = r;
}

int Falseness(ScriptState* L, const Value* v) {
    switch (v->tag) {
        case kTypeNil: return 1;
        case kTypeBoolean: return v->b == 0;
        // NaN == 0 is false, so NaN counts as true; the string "0" does too, since only its length
        // is tested.
        case kTypeNumber: return v->n == 0;
        case kTypeString: return AsString(*v)->length == 0;
        default: RaiseError(L, kErrWrongOperator);
    }
}

}  // namespace kal
