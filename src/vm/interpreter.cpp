// The interpreter loop: executes script frames, switching frames in place
// for calls, tail calls and returns between script functions.
#include "runtime/error_report.h"
#include "vm/calls.h"
#include "vm/collector.h"
#include "vm/convert.h"
#include "vm/errors.h"
#include "vm/functions.h"
#include "vm/hook.h"
#include "vm/metamethods.h"
#include "vm/opcodes.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

namespace {

// Abandons every frame this loop entered and leaves no results.
Value* AbortRun(ScriptState* L, ptrdiff_t entry) {
    CallFrame* f = L->frames + entry;
    CloseUpvalues(L, f->base);
    L->frame = f;
    L->base = f->base;
    L->top = f->base;
    return L->top;
}

void PushGosub(ScriptState* L, int32_t returnIndex) {
    SharedState* g = L->shared;
    if (g->gosubDepth >= kGosubStackSize) RaiseError(L, kErrInternalLimit);
    g->gosubStack[g->gosubDepth++] = returnIndex;
}

}  // namespace

#define RA() (base + GetA(i))
#define RB() (base + GetB(i))
#define RKB() (GetB(i) < kRKConstantBase ? base + GetB(i) : k + (GetB(i) - kRKConstantBase))
#define RKC() (GetC(i) < kRKConstantBase ? base + GetC(i) : k + (GetC(i) - kRKConstantBase))
#define TAKE_JUMP() (pc += GetSJ(*pc) + 1)
#define REFRESH() (base = L->base)
#define CHECK_GC()                                     \
    if (L->shared->bytesInUse >= L->shared->threshold) { \
        L->top = L->frame->top;                        \
        FullCollection(L);                             \
        REFRESH();                                     \
    }

Value* Execute(ScriptState* L) {
    const ptrdiff_t entry = L->frame - L->frames;
    const uint32_t* pc;
    ScriptClosure* cl;
    const Value* k;
    const uint32_t* code;
    Value* base;

reentry: {
    CallFrame* f = L->frame;
    f->state = kFrameActive | (f->state & kFrameSavedPc);
    f->livePc = &pc;
    pc = f->savedPc;
    cl = FrameClosure(f);
    k = cl->proto->constants;
    code = cl->proto->code;
    base = L->base;
}
    for (;;) {
        const uint32_t i = *pc++;
        if (L->signals) [[unlikely]] {
            if (L->signals & kSignalAbort) return AbortRun(L, entry);
            TraceLine(L, pc);
            REFRESH();
        }
        switch (GetOpcode(i)) {
            case OP_COPY:
                *RA() = *RB();
                break;
            case OP_LOAD_CONST:
                *RA() = k[GetBx(i)];
                break;
            case OP_LOAD_INT:
                SetNumber(RA(), GetB(i));
                if (GetC(i)) ++pc;
                break;
            case OP_LOAD_NILS: {
                Value* last = RB();
                for (Value* r = RA(); r <= last; ++r) SetNil(r);
                break;
            }
            case OP_GET_UPVALUE:
                *RA() = *cl->upvalues()[GetB(i)]->location;
                break;
            case OP_GET_GLOBAL: {
                const Value* key = &k[GetBx(i)];
                const Value* v = TableGetString(AsTable(cl->globals), AsString(*key));
                if (!IsNil(*v)) {
                    *RA() = *v;
                } else {
                    Value r = IndexValue(L, &cl->globals, key, false);
                    REFRESH();
                    *RA() = r;
                }
                break;
            }
            case OP_GET_FIELD: {
                const Value* rb = RB();
                const Value* key = RKC();
                if (rb->tag == kTypeTable) {
                    const Value* v = TableGet(AsTable(*rb), key);
                    if (!IsNil(*v)) {
                        *RA() = *v;
                        break;
                    }
                }
                Value r = IndexValue(L, rb, key, true);
                REFRESH();
                *RA() = r;
                break;
            }
            case OP_SET_GLOBAL: {
                Table* g = AsTable(cl->globals);
                g->metamethodAbsent = 0;
                Value* slot = const_cast<Value*>(TableGetString(g, AsString(k[GetBx(i)])));
                if (slot != &kNilValue && !IsNil(*slot)) {
                    *slot = *RA();
                } else {
                    AssignValue(L, &cl->globals, &k[GetBx(i)], RA());
                    REFRESH();
                }
                break;
            }
            case OP_SET_UPVALUE:
                *cl->upvalues()[GetB(i)]->location = *RA();
                break;
            case OP_SET_FIELD: {
                Value* ra = RA();
                if (ra->tag == kTypeTable) {
                    Table* t = AsTable(*ra);
                    t->metamethodAbsent = 0;
                    Value* slot = const_cast<Value*>(TableGet(t, RKB()));
                    if (slot != &kNilValue && !IsNil(*slot)) {
                        *slot = *RKC();
                        break;
                    }
                }
                AssignValue(L, ra, RKB(), RKC());
                REFRESH();
                break;
            }
            case OP_NEW_TABLE: {
                uint32_t b = GetB(i);
                uint64_t size = static_cast<uint64_t>(b & 7) << ((b >> 3) & 31);
                if (size >= (1u << 28)) Throw(L, kErrOutOfMemory);
                Table* t = NewTable(L, static_cast<int>(size), static_cast<int>(GetC(i)));
                SetTable(RA(), t);
                CHECK_GC();
                break;
            }
#define ARITH(OPNAME, EXPR)                                          \
    case OPNAME: {                                                   \
        const Value* rb = RKB();                                     \
        const Value* rc = RKC();                                     \
        if (rb->tag == kTypeNumber && rc->tag == kTypeNumber) {      \
            const double x = rb->n, y = rc->n;                       \
            SetNumber(RA(), EXPR);                                   \
        } else {                                                     \
            ArithmeticFallback(L, RA() - L->stack, rb, rc, OPNAME);  \
            REFRESH();                                               \
        }                                                            \
        break;                                                       \
    }
            ARITH(OP_ADD, x + y)
            ARITH(OP_SUB, x - y)
            ARITH(OP_MUL, x * y)
#undef ARITH
            case OP_DIV:
            case OP_INT_DIV:
            case OP_MOD:
            case OP_SHIFT_LEFT:
            case OP_SHIFT_RIGHT:
            case OP_BIT_OR:
            case OP_BIT_AND:
            case OP_BIT_XOR:
            case OP_POW: {
                const Value* rb = RKB();
                const Value* rc = RKC();
                if (rb->tag == kTypeNumber && rc->tag == kTypeNumber) {
                    SetNumber(RA(), ArithmeticOnNumbers(L, static_cast<int>(GetOpcode(i)), rb->n, rc->n));
                } else {
                    ArithmeticFallback(L, RA() - L->stack, rb, rc, static_cast<int>(GetOpcode(i)));
                    REFRESH();
                }
                break;
            }
            case OP_NEGATE:
            case OP_BIT_NOT: {
                const Value* rb = RB();
                if (rb->tag == kTypeNumber) {
                    SetNumber(RA(), ArithmeticOnNumbers(L, static_cast<int>(GetOpcode(i)), rb->n, 0));
                } else {
                    ArithmeticFallback(L, RA() - L->stack, rb, &kNilValue, static_cast<int>(GetOpcode(i)));
                    REFRESH();
                }
                break;
            }
            case OP_LOGICAL_NOT:
                SetNumber(RA(), Falseness(L, RB()));
                break;
            case OP_CONCAT: {
                int b = static_cast<int>(GetB(i));
                int c = static_cast<int>(GetC(i));
                Concatenate(L, c - b + 1, c);
                REFRESH();
                CHECK_GC();
                *RA() = base[b];
                break;
            }
            case OP_JUMP:
                if (GetJumpFlags(i) == 2) PushGosub(L, static_cast<int32_t>(pc - code));
                pc += GetSJ(i);
                break;
            case OP_TEST_EQ: {
                const Value* rb = RKB();
                const Value* rc = RKC();
                bool eq = (rb->tag == kTypeNumber && rc->tag == kTypeNumber) ? rb->n == rc->n
                                                                             : ValuesEqual(L, rb, rc);
                REFRESH();
                if (eq == (GetA(i) != 0)) TAKE_JUMP(); else ++pc;
                break;
            }
            case OP_TEST_LT: {
                const Value* rb = RKB();
                const Value* rc = RKC();
                bool lt = (rb->tag == kTypeNumber && rc->tag == kTypeNumber) ? rb->n < rc->n : LessThan(L, rb, rc);
                REFRESH();
                if (lt == (GetA(i) != 0)) TAKE_JUMP(); else ++pc;
                break;
            }
            case OP_TEST_LE: {
                const Value* rb = RKB();
                const Value* rc = RKC();
                bool le = (rb->tag == kTypeNumber && rc->tag == kTypeNumber) ? rb->n <= rc->n : LessEqual(L, rb, rc);
                REFRESH();
                if (le == (GetA(i) != 0)) TAKE_JUMP(); else ++pc;
                break;
            }
            case OP_TEST_TRUTH: {
                const Value* rb = RB();
                if (static_cast<uint32_t>(Falseness(L, rb)) == GetC(i)) {
                    ++pc;
                } else {
                    *RA() = *rb;
                    TAKE_JUMP();
                }
                break;
            }
            case OP_CALL:
            case OP_TAIL_CALL: {
                Value* ra = RA();
                uint32_t b = GetB(i);
                int wanted = static_cast<int>(GetC(i)) - 1;
                if (b != 0)
                    L->top = ra + b;
                else if (L->top < ra + 1)
                    L->top = ra + 1;
                CurrentCallIndex = static_cast<int>(pc - code);
                int r = 0;
                if (PrepareCall(L, ra, &r) == CallKind::Script) {
                    CallFrame* callee = L->frame;
                    CallFrame* caller = callee - 1;
                    if (GetOpcode(i) == OP_CALL) {
                        caller->savedPc = pc;
                        caller->state = kFrameSavedPc | kFrameCalling;
                    } else {
                        if (L->openUpvalues) CloseUpvalues(L, caller->base);
                        Value* dst = caller->base - 1;
                        Value* src = callee->base - 1;
                        ptrdiff_t count = L->top - src;
                        for (ptrdiff_t j = 0; j < count; ++j) dst[j] = src[j];
                        caller->top = L->top = dst + count;
                        caller->savedPc = callee->savedPc;
                        caller->tailCalls++;
                        caller->state = kFrameSavedPc;
                        L->frame = caller;
                        L->base = caller->base;
                    }
                    goto reentry;
                }
                Value* first = NativeResults(L, r);
                if (r >= 1000) {
                    OnCommandError(L, r);
                } else if (r == -1 || r == -2) {
                    int32_t after = static_cast<int32_t>(pc - code);
                    int64_t target = static_cast<int64_t>(after) + GosubTarget;
                    if (target < 0 || target >= cl->proto->codeCount) RaiseError(L, kErrInternalLimit);
                    PushGosub(L, r == -1 ? after : after - 2);
                    pc = code + target;
                }
                FinishCall(L, first, wanted);
                if (wanted >= 0) L->top = L->frame->top;
                REFRESH();
                break;
            }
            case OP_RETURN: {
                Value* ra = RA();
                if (GetC(i) == 1) {
                    SharedState* g = L->shared;
                    if (g->gosubDepth == 0) RaiseError(L, 1040);  // "Return without Gosub!"
                    int32_t index = g->gosubStack[--g->gosubDepth];
                    if (index < 0 || index >= cl->proto->codeCount) RaiseError(L, 1040);
                    pc = code + index;
                    break;
                }
                uint32_t b = GetB(i);
                if (b != 0)
                    L->top = ra + b - 1;
                else if (L->top < ra)
                    L->top = ra;
                if (L->openUpvalues) CloseUpvalues(L, base);
                CallFrame* f = L->frame;
                f->state = kFrameSavedPc;
                f->savedPc = pc;
                CallFrame* caller = f - 1;
                if (f - L->frames == entry || !(caller->state & kFrameCalling)) return ra;
                int wanted = static_cast<int>(GetC(caller->savedPc[-1])) - 1;
                FinishCall(L, ra, wanted);
                if (wanted >= 0) L->top = L->frame->top;
                goto reentry;
            }
            case OP_NUM_FOR_LOOP: {
                Value* ra = RA();
                if (ra[0].tag != kTypeNumber) RaiseError(L, kErrValueExpected);
                double limit, step;
                if (ra[1].tag == kTypeNumber) {
                    limit = ra[1].n;
                } else {
                    if (!ToNumber(&ra[1], &limit)) RaiseError(L, kErrValueExpected);
                    SetNumber(&ra[1], limit);
                }
                if (ra[2].tag == kTypeNumber) {
                    step = ra[2].n;
                } else {
                    if (!ToNumber(&ra[2], &step)) RaiseError(L, kErrValueExpected);
                    SetNumber(&ra[2], step);
                }
                double index = ra[0].n + step;
                if (step > 0 ? index <= limit : index >= limit) {
                    pc += GetSBx(i);
                    ra[0].n = index;
                }
                break;
            }
            case OP_GEN_FOR_LOOP: {
                const int a = static_cast<int>(GetA(i));
                const int c = static_cast<int>(GetC(i));
                Value* ra = base + a;
                Value* cb = ra + c + 3;
                cb[0] = ra[0];
                cb[1] = ra[1];
                cb[2] = ra[2];
                L->top = cb + 3;
                ErrorCode status = CallValue(L, cb, c + 1);
                if (status >= 1000) OnCommandError(L, status);
                L->top = L->frame->top;
                REFRESH();
                ra = base + a + 2;
                cb = base + a + c + 3;
                for (int j = c; j >= 0; --j) ra[j] = cb[j];
                if (IsNil(ra[0])) ++pc; else TAKE_JUMP();
                break;
            }
            case OP_GEN_FOR_PREP: {
                Value* ra = RA();
                if (ra->tag == kTypeTable) {
                    ra[1] = ra[0];
                    ra[0] = *TableGetString(AsTable(L->globals), InternString(L, "next", 4));
                }
                pc += GetSBx(i);
                break;
            }
            case OP_STORE_LIST:
            case OP_STORE_LIST_OPEN: {
                Value* ra = RA();
                uint32_t bx = GetBx(i);
                int n;
                if (GetOpcode(i) == OP_STORE_LIST) {
                    n = static_cast<int>(bx % kStoreListBlock) + 1;
                } else {
                    n = static_cast<int>(L->top - ra) - 1;
                    if (n < 0) n = 0;
                    L->top = L->frame->top;
                }
                if (ra->tag != kTypeTable) RaiseError(L, kErrWrongOperator);
                Table* t = AsTable(*ra);
                int32_t first = static_cast<int32_t>(bx - bx % kStoreListBlock);
                for (int j = 1; j <= n; ++j) *TableSetInt(L, t, first + j - 1) = ra[j];
                break;
            }
            case OP_CLOSE_UPVALUES:
                CloseUpvalues(L, RA());
                break;
            case OP_MAKE_CLOSURE: {
                Proto* p = cl->proto->protos[GetBx(i)];
                int nup = p->upvalueCount;
                ScriptClosure* ncl = NewScriptClosure(L, nup, &cl->globals);
                ncl->proto = p;
                for (int j = 0; j < nup; ++j, ++pc) {
                    uint32_t u = *pc;
                    if (GetOpcode(u) == OP_GET_UPVALUE)
                        ncl->upvalues()[j] = cl->upvalues()[GetB(u)];
                    else
                        ncl->upvalues()[j] = FindUpvalue(L, base + GetB(u));
                }
                SetFunction(RA(), ncl);
                CHECK_GC();
                break;
            }
            default:
                break;  // opcodes 42..63 change nothing
        }
    }
}

}  // namespace kal
