// The interpreter loop: executes script frames from their decoded code,
// switching frames in place for calls, tail calls and returns between
// script functions. Dispatch is one indirect jump per instruction through a
// table indexed by the decoded opcode: the machine's own table, whose
// entries all lead to the abort and line-event logic while any of them is
// wanted (see state.h), so checking costs nothing on the quiet path.
#include "vm/error_naming.h"
#include "vm/calls.h"
#include "vm/collector.h"
#include "vm/convert.h"
#include "vm/errors.h"
#include "vm/functions.h"
#include "vm/hook.h"
#include "vm/metamethods.h"
#include "format/opcodes.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

namespace {

// Abandons every frame this loop entered and leaves no results.
Value* AbortRun(ScriptState* L, ptrdiff_t entry) {
    // The entry frame is passed as an index and looked up in the current frame array. Its upvalues
    // are closed first, which also closes those of the frames above it; top equal to base then
    // means no results.
    CallFrame* f = L->frames + entry;
    CloseUpvalues(L, f->base);
    L->frame = f;
    L->base = f->base;
    L->top = f->base;
    return L->top;
}

// NUM_FOR_LOOP when a register is not a number: the limit and step are
// converted in place (nil is 0); true when the loop goes on.
bool NumericLoopStep(ScriptState* L, Value* ra) {
    // The index has to be a number already, whereas the limit and step may be converted. As both
    // are written back as numbers, the next round takes the fast path in op_num_for_loop.
    if (ra[0].tag != kTypeNumber) RaiseError(L, kErrValueExpected);
    double limit, step;
    if (!ToNumber(&ra[1], &limit)) RaiseError(L, kErrValueExpected);
    SetNumber(&ra[1], limit);
    if (!ToNumber(&ra[2], &step)) RaiseError(L, kErrValueExpected);
    SetNumber(&ra[2], step);
    double index = ra[0].n + step;
    // A step of 0 is treated like a negative one, so the loop goes on while the index is at or
    // above the limit. A NaN fails both comparisons and ends it.
    if (!(step > 0 ? index <= limit : index >= limit)) return false;
    ra[0].n = index;
    return true;
}

void PushGosub(ScriptState* L, int32_t returnIndex) {
    SharedState* g = L->shared;
    // The stack belongs to the shared state, so nested functions draw on the same fixed number of
    // entries. The depth is tested before the write.
    if (g->gosubDepth >= kGosubStackSize) RaiseError(L, kErrInternalLimit);
    g->gosubStack[g->gosubDepth++] = returnIndex;
}

}  // namespace

#define RA() (base + I->a)
#define RB() (base + I->b)
// An operand of kRKConstantBase + 2 is constant 2; an operand below the base is that register.
#define RKB() (I->b < kRKConstantBase ? base + I->b : k + (I->b - kRKConstantBase))
#define RKC() (I->c < kRKConstantBase ? base + I->c : k + (I->c - kRKConstantBase))
// Moves pc by a byte offset of decoded code.
#define JUMP_BY(bytes) (pc = reinterpret_cast<const DecodedInstruction*>(reinterpret_cast<const char*>(pc) + (bytes)))
// x was copied from the JUMP after the test and counts from the instruction behind that JUMP,
// while pc still stands on it, hence the extra record. A distance of 3 gives 48 + 16 bytes, which
// is 4 records on.
#define TAKE_JUMP() JUMP_BY(I->x + static_cast<int32_t>(sizeof(DecodedInstruction)))
// Operands of the specialised forms: byte offsets from base or k.
#define AT(ptr, offset) reinterpret_cast<Value*>(reinterpret_cast<char*>(ptr) + (offset))
#define KAT(offset) reinterpret_cast<const Value*>(reinterpret_cast<const char*>(k) + (offset))
// The position the debug interface and errors read, stored before any call out.
#define SAVE_PC() (L->frame->currentPc = pc)
// After anything that may run native code: the frame's base may have moved.
#define REFRESH() (base = L->base)
// The instruction being executed is the one before pc.
#define I (pc - 1)
#define DISPATCH() goto* std::atomic_ref<void*>(handlers[(pc++)->op]).load(std::memory_order_relaxed)
// Top is raised to the frame's top first, so that the whole register range lies below it during
// the collection. The new object must already be in a register when this runs.
#define CHECK_GC()                                         \
    if (L->shared->bytesInUse >= L->shared->threshold) {   \
        L->top = L->frame->top;                            \
        FullCollection(L);                                 \
        REFRESH();                                         \
    }

namespace {
void* const* g_plainTable;
void* const* g_signalTable;
}  // namespace

void* const* DispatchTable(bool signalled) {
    // Label addresses can be taken only inside Execute, so the first request runs it once with
    // null to fill the tables.
    if (!g_plainTable) Execute(nullptr);
    return signalled ? g_signalTable : g_plainTable;
}

// Execute(nullptr) only fills the handler tables.
Value* Execute(ScriptState* L) {
    static void* table[kDecodedOpCount];
    static void* signalTable[kDecodedOpCount];
    // g_plainTable doubles as the mark that the tables are filled, so it is assigned last.
    if (!g_plainTable) {
        for (void*& t : signalTable) t = &&signals;
        for (void*& t : table) t = &&op_nop;  // undefined opcodes change nothing
        table[OP_COPY] = &&op_copy;
        table[OP_LOAD_CONST] = &&op_load_const;
        table[OP_LOAD_INT] = &&op_load_int;
        table[OP_LOAD_NILS] = &&op_load_nils;
        table[OP_GET_UPVALUE] = &&op_get_upvalue;
        table[OP_GET_GLOBAL] = &&op_get_global;
        table[OP_GET_FIELD] = &&op_get_field;
        table[OP_SET_GLOBAL] = &&op_set_global;
        table[OP_SET_UPVALUE] = &&op_set_upvalue;
        table[OP_SET_FIELD] = &&op_set_field;
        table[OP_NEW_TABLE] = &&op_new_table;
        for (int op = OP_ADD; op <= OP_POW; ++op) table[op] = &&op_arith;
        table[OP_NEGATE] = &&op_unary;
        table[OP_BIT_NOT] = &&op_unary;
        table[OP_LOGICAL_NOT] = &&op_not;
        table[OP_CONCAT] = &&op_concat;
        table[OP_JUMP] = &&op_jump;
        table[OP_TEST_EQ] = &&op_test_eq;
        table[OP_TEST_LT] = &&op_test_lt;
        table[OP_TEST_LE] = &&op_test_le;
        table[OP_TEST_TRUTH] = &&op_test_truth;
        table[OP_CALL] = &&op_call;
        // Both calls share a handler, which tells them apart by I->op once the callee is known to
        // be a script function.
        table[OP_TAIL_CALL] = &&op_call;
        table[OP_RETURN] = &&op_return;
        table[OP_NUM_FOR_LOOP] = &&op_num_for_loop;
        table[OP_GEN_FOR_LOOP] = &&op_gen_for_loop;
        table[OP_GEN_FOR_PREP] = &&op_gen_for_prep;
        table[OP_STORE_LIST] = &&op_store_list;
        table[OP_STORE_LIST_OPEN] = &&op_store_list;
        table[OP_CLOSE_UPVALUES] = &&op_close_upvalues;
        table[OP_MAKE_CLOSURE] = &&op_make_closure;
        table[kOpAddRR] = &&op_add_rr;
        table[kOpAddRN] = &&op_add_rn;
        table[kOpAddNR] = &&op_add_nr;
        table[kOpSubRR] = &&op_sub_rr;
        table[kOpSubRN] = &&op_sub_rn;
        table[kOpSubNR] = &&op_sub_nr;
        table[kOpMulRR] = &&op_mul_rr;
        table[kOpMulRN] = &&op_mul_rn;
        table[kOpMulNR] = &&op_mul_nr;
        table[kOpLtRR] = &&op_lt_rr;
        table[kOpLtRN] = &&op_lt_rn;
        table[kOpLtNR] = &&op_lt_nr;
        table[kOpLeRR] = &&op_le_rr;
        table[kOpLeRN] = &&op_le_rn;
        table[kOpLeNR] = &&op_le_nr;
        table[kOpEqRR] = &&op_eq_rr;
        table[kOpEqRN] = &&op_eq_rn;
        table[kOpEqNR] = &&op_eq_nr;
        table[kOpGetFieldS] = &&op_get_field_s;
        table[kOpSetFieldS] = &&op_set_field_s;
        g_signalTable = signalTable;
        g_plainTable = table;
    }
    if (!L) return nullptr;

    // Kept as an index, not a pointer, and compared in op_return to tell when the frame this run
    // began with is finished.
    const ptrdiff_t entry = L->frame - L->frames;
    void** const handlers = L->handlers;
    const DecodedInstruction* pc;
    const DecodedInstruction* exec;
    ScriptClosure* cl;
    const Value* k;
    Value* base;

// Loads the loop's local copies from the current frame. pc, exec, k, cl and base describe one
// frame and have to change together, so frame switches come through here, except for the short
// call path, which sets all five itself.
reentry: {
    CallFrame* f = L->frame;
    f->state = kFrameActive | kFrameSavedPc;  // every way in leaves savedPc valid
    pc = f->savedPc;
    cl = FrameClosure(f);

    k = cl->proto->constants;
    exec = cl->proto->exec;
    base = L->base;
}
    DISPATCH();

signals:
    // Abort is tested before line events, and the instruction that was due does not run.
    if (L->signals & kSignalAbort) return AbortRun(L, entry);
    if (!LineEventsWanted(L)) {
        UpdateDispatch(L);  // a raise with no hook to serve it, or a lowered one
    } else {
        // The common event, an instruction further on in the same line,
        // only records the position; everything else goes to TraceLine.
        CallFrame* f = L->frame;
        const Proto* p = cl->proto;
        const ptrdiff_t index = I - exec;
        // savedPc points past the last recorded instruction, so with savedPc at exec + 5 last is
        // 4, and with pc at exec + 7 index is 6.
        const ptrdiff_t last = f->savedPc - exec - 1;
        // The short way needs a forward move within the function. Index 0 is an entry and pc at or
        // below savedPc is a jump back, and both have to reach TraceLine even when the line is the
        // same.
        if (L->hooksInitialised && index > 0 && last >= 0 && pc > f->savedPc &&
            (p->lineInfoCount == 0 || p->lineInfo[index] == p->lineInfo[last])) {
            f->savedPc = pc;
        } else {
            SAVE_PC();
            TraceLine(L, pc);
            REFRESH();
        }
    }
    // Goes through the plain table, because pc has already moved past the instruction and the
    // machine's own table may still lead back to signals.
    goto* table[I->op];

op_nop:
    DISPATCH();

op_copy:
    *RA() = *RB();
    DISPATCH();

op_load_const:
    *RA() = k[I->x];
    DISPATCH();

op_load_int:
    SetNumber(RA(), I->b);
    // A non-zero C skips the next instruction, so one load can choose between two values without a
    // jump.
    if (I->c) ++pc;
    DISPATCH();

op_load_nils: {
    // B is the last register, inclusive; if it lies below A nothing is written.
    Value* last = RB();
    for (Value* r = RA(); r <= last; ++r) SetNil(r);
    DISPATCH();
}

// location leads to the stack slot while the cell is open and to the cell's own copy once it is
// closed, so neither this nor op_set_upvalue has to ask which.
op_get_upvalue:
    *RA() = *cl->upvalues()[I->b]->location;
    DISPATCH();

// Globals are looked up through the node where the instruction last found
// its name.
#define GLOBAL_CACHE() (&const_cast<DecodedInstruction*>(I)->cache)

op_get_global: {
    const Value* key = &k[I->x];
    const Value* v = TableGetStringCached(AsTable(cl->globals), AsString(*key), GLOBAL_CACHE());
    if (!IsNil(*v)) {
        *RA() = *v;
    } else {
        SAVE_PC();
        // The result waits in a local until base has been refreshed, because the destination
        // register may have moved with the stack during the call.
        Value r = IndexValue(L, &cl->globals, key, false);
        REFRESH();
        *RA() = r;
    }
    DISPATCH();
}

// GET_FIELD: a raw hit is the value; anything else takes the __index path
// (which raises 1158 for a plain table without the field).
#define GET_FIELD(KEY, LOOKUP)                  \
    {                                           \
        const Value* rb = RB();                 \
        const Value* key = KEY;                 \
        if (rb->tag == kTypeTable) {            \
            Table* t = AsTable(*rb);            \
            const Value* v = LOOKUP;            \
            if (!IsNil(*v)) {                   \
                *RA() = *v;                     \
                DISPATCH();                     \
            }                                   \
        }                                       \
        SAVE_PC();                              \
        Value r = IndexValue(L, rb, key, true); \
        REFRESH();                              \
        *RA() = r;                              \
        DISPATCH();                             \
    }

// The key may be a register here, so its tag is examined on each run; op_get_field_s settled that
// when the code was decoded.
op_get_field:
    GET_FIELD(RKC(), key->tag == kTypeNumber ? TableGetNumber(t, key) : TableGet(t, key))

op_get_field_s:
    GET_FIELD(k + I->c, TableGetString(t, AsString(*key)))

op_set_global: {
    Table* g = AsTable(cl->globals);
    // The table may serve as a metatable, so what is noted about absent metamethods is dropped
    // before a store that might add one.
    g->metamethodAbsent = 0;
    Value* slot = const_cast<Value*>(TableGetStringCached(g, AsString(k[I->x]), GLOBAL_CACHE()));
    // A missing key yields the address of the shared kNilValue, which must not be written to. A
    // slot that holds nil counts as missing too, and both go to AssignValue.
    if (slot != &kNilValue && !IsNil(*slot)) {
        *slot = *RA();
    } else {
        SAVE_PC();
        AssignValue(L, &cl->globals, &k[I->x], RA());
        REFRESH();
    }
    DISPATCH();
}

op_set_upvalue:
    *cl->upvalues()[I->b]->location = *RA();
    DISPATCH();

// SET_FIELD: the raw store unless the key is new (or holds nil) and the
// metatable has __newindex; a new key is inserted here (TableSet raises
// 1207 for NaN, 1206 and 1000 when the table cannot grow).
#define SET_FIELD(KEY, LOOKUP)                                          \
    {                                                                   \
        Value* ra = RA();                                               \
        const Value* key = KEY;                                         \
        if (ra->tag == kTypeTable) {                                    \
            Table* t = AsTable(*ra);                                    \
            t->metamethodAbsent = 0;                                    \
            Value* slot = const_cast<Value*>(LOOKUP);                   \
            if (slot != &kNilValue && !IsNil(*slot)) {                  \
                *slot = *RKC();                                         \
                DISPATCH();                                             \
            }                                                           \
            if (LacksMetamethod(L, t->metatable, kEventNewIndex)) {     \
                SAVE_PC();                                              \
                if (slot == &kNilValue) slot = TableSet(L, t, key);     \
                *slot = *RKC();                                         \
                DISPATCH();                                             \
            }                                                           \
        }                                                               \
        SAVE_PC();                                                      \
        AssignValue(L, ra, key, RKC());                                 \
        REFRESH();                                                      \
        DISPATCH();                                                     \
    }

// SET_FIELD looks the key up before anything is inserted, so an existing value is overwritten in
// place without asking for __newindex.
op_set_field:
    SET_FIELD(RKB(), key->tag == kTypeNumber ? TableGetNumber(t, key) : TableGet(t, key))

op_set_field_s:
    SET_FIELD(k + I->b, TableGetString(t, AsString(*key)))

op_new_table: {
    SAVE_PC();
    uint32_t b = I->b;
    // The low three bits of B are a factor and the next five a shift: B = 29 is 5 shifted by 3, or
    // 40. The 64-bit type holds even 7 shifted by 31, so the limit below sees the true size.
    uint64_t size = static_cast<uint64_t>(b & 7) << ((b >> 3) & 31);
    if (size >= (1u << 28)) Throw(L, kErrOutOfMemory);
    Table* t = NewTable(L, static_cast<int>(size), I->c);
    // The table goes into its register before the collection check, so that it can be reached from
    // the stack.
    SetTable(RA(), t);
    CHECK_GC();
    DISPATCH();
}

// CHECK tests only the register operands, since constants were found to be numbers at decoding.
// Both numbers are copied before the store, so the destination may be one of the operands. The
// fallback gets the destination as a stack index, which still holds if the stack moves.
#define ARITH_FORM(LABEL, LEFT, RIGHT, OP, EXPR, CHECK)                       \
    LABEL : {                                                                  \
        const Value* rb = LEFT;                                                \
        const Value* rc = RIGHT;                                               \
        if (CHECK) [[likely]] {                                                \
            const double x = rb->n, y = rc->n;                                 \
            SetNumber(AT(base, I->flags), EXPR);                               \
        } else {                                                               \
            SAVE_PC();                                                         \
            ArithmeticFallback(L, AT(base, I->flags) - L->stack, rb, rc, OP);  \
            REFRESH();                                                         \
        }                                                                      \
        DISPATCH();                                                            \
    }
    ARITH_FORM(op_add_rr, AT(base, I->b), AT(base, I->c), OP_ADD, x + y, rb->tag == kTypeNumber && rc->tag == kTypeNumber)
    ARITH_FORM(op_add_rn, AT(base, I->b), KAT(I->c), OP_ADD, x + y, rb->tag == kTypeNumber)
    ARITH_FORM(op_add_nr, KAT(I->b), AT(base, I->c), OP_ADD, x + y, rc->tag == kTypeNumber)
    ARITH_FORM(op_sub_rr, AT(base, I->b), AT(base, I->c), OP_SUB, x - y, rb->tag == kTypeNumber && rc->tag == kTypeNumber)
    ARITH_FORM(op_sub_rn, AT(base, I->b), KAT(I->c), OP_SUB, x - y, rb->tag == kTypeNumber)
    ARITH_FORM(op_sub_nr, KAT(I->b), AT(base, I->c), OP_SUB, x - y, rc->tag == kTypeNumber)
    ARITH_FORM(op_mul_rr, AT(base, I->b), AT(base, I->c), OP_MUL, x * y, rb->tag == kTypeNumber && rc->tag == kTypeNumber)
    ARITH_FORM(op_mul_rn, AT(base, I->b), KAT(I->c), OP_MUL, x * y, rb->tag == kTypeNumber)
    ARITH_FORM(op_mul_nr, KAT(I->b), AT(base, I->c), OP_MUL, x * y, rc->tag == kTypeNumber)
#undef ARITH_FORM

op_arith: {
    // Besides the operators without a specialised form, this serves ADD, SUB and MUL with two
    // constants or with a constant that is not a number, such as a string.
    SAVE_PC();
    const Value* rb = RKB();
    const Value* rc = RKC();
    if (rb->tag == kTypeNumber && rc->tag == kTypeNumber) {
        SetNumber(RA(), ArithmeticOnNumbers(L, I->op, rb->n, rc->n));
    } else {
        ArithmeticFallback(L, RA() - L->stack, rb, rc, I->op);
        REFRESH();
    }
    DISPATCH();
}

op_unary: {
    SAVE_PC();
    const Value* rb = RB();
    if (rb->tag == kTypeNumber) {
        // The shared arithmetic routine takes two numbers, so a 0 fills the second place; the
        // fallback gets nil there.
        SetNumber(RA(), ArithmeticOnNumbers(L, I->op, rb->n, 0));
    } else {
        ArithmeticFallback(L, RA() - L->stack, rb, &kNilValue, I->op);
        REFRESH();
    }
    DISPATCH();
}

op_not:
    SAVE_PC();
    // The result of a logical not is stored as a number.
    SetNumber(RA(), Falseness(L, RB()));
    DISPATCH();

op_concat: {
    SAVE_PC();
    int b = I->b;
    int c = I->c;
    // Registers B to C are joined: with B = 4 and C = 6 that is 3 values, the last in register 6.
    // The result is left in register B.
    Concatenate(L, c - b + 1, c);
    REFRESH();
    // The collection comes while the result is still in register B; it is copied to A afterwards,
    // through the refreshed base.
    CHECK_GC();
    *RA() = base[b];
    DISPATCH();
}

op_jump:
    if (I->flags == kJumpGosub) {
        SAVE_PC();
        // pc already stands behind the JUMP, so this index is where the matching return carries
        // on. It is an index into this function's code and says nothing about which function that
        // is.
        PushGosub(L, static_cast<int32_t>(pc - exec));
    }
    JUMP_BY(I->x);
    DISPATCH();

// A holds the outcome on which to jump. If the result matches, the following JUMP is taken in the
// same step; otherwise ++pc steps over it. With A = 1, "less than" jumps when it is true and with
// A = 0 when it is false. Anything but two numbers goes to the generic routine, which may run
// script code, hence the saved position and the refresh.
#define COMPARE_FORM(LABEL, LEFT, RIGHT, NUMBERS, GENERIC)                   \
    LABEL : {                                                                 \
        const Value* rb = LEFT;                                               \
        const Value* rc = RIGHT;                                              \
        bool r;                                                               \
        if (rb->tag == kTypeNumber && rc->tag == kTypeNumber) [[likely]] {    \
            r = rb->n NUMBERS rc->n;                                          \
        } else {                                                              \
            SAVE_PC();                                                        \
            r = GENERIC(L, rb, rc);                                           \
            REFRESH();                                                        \
        }                                                                     \
        if (static_cast<int>(r) == I->a) TAKE_JUMP(); else ++pc;              \
        DISPATCH();                                                           \
    }
    COMPARE_FORM(op_test_eq, RKB(), RKC(), ==, ValuesEqual)
    COMPARE_FORM(op_test_lt, RKB(), RKC(), <, LessThan)
    COMPARE_FORM(op_test_le, RKB(), RKC(), <=, LessEqual)
    COMPARE_FORM(op_eq_rr, AT(base, I->b), AT(base, I->c), ==, ValuesEqual)
    COMPARE_FORM(op_eq_rn, AT(base, I->b), KAT(I->c), ==, ValuesEqual)
    COMPARE_FORM(op_eq_nr, KAT(I->b), AT(base, I->c), ==, ValuesEqual)
    COMPARE_FORM(op_lt_rr, AT(base, I->b), AT(base, I->c), <, LessThan)
    COMPARE_FORM(op_lt_rn, AT(base, I->b), KAT(I->c), <, LessThan)
    COMPARE_FORM(op_lt_nr, KAT(I->b), AT(base, I->c), <, LessThan)
    COMPARE_FORM(op_le_rr, AT(base, I->b), AT(base, I->c), <=, LessEqual)
    COMPARE_FORM(op_le_rn, AT(base, I->b), KAT(I->c), <=, LessEqual)
    COMPARE_FORM(op_le_nr, KAT(I->b), AT(base, I->c), <=, LessEqual)
#undef COMPARE_FORM

op_test_truth: {
    SAVE_PC();
    const Value* rb = RB();
    // The sense is the reverse of the comparisons: a match with C skips the JUMP. With C = 1, a
    // value whose Falseness is 1 falls through, while another is copied to A and the jump taken,
    // so an expression can yield the operand itself.
    if (static_cast<uint32_t>(Falseness(L, rb)) == I->c) {
        ++pc;
    } else {
        *RA() = *rb;
        TAKE_JUMP();
    }
    DISPATCH();
}

op_call: {
    Value* ra = RA();
    uint32_t b = I->b;
    // B counts the function and its arguments, so B = 3 passes two; B = 0 takes everything up to
    // the top left by the instruction before. C is one more than the results wanted: C = 2 asks
    // for one, and C = 0 gives -1, which keeps them all.
    int wanted = static_cast<int>(I->c) - 1;
    if (b != 0)
        L->top = ra + b;
    else if (L->top < ra + 1)
        L->top = ra + 1;
    CurrentCallIndex = static_cast<int>(pc - exec);
    SAVE_PC();
    // A plain call of a script function without varargs: the frame is set
    // up here (PrepareCall does the same in general).
    if (I->op == OP_CALL && ra->tag == kTypeFunction && !AsClosure(*ra)->isNative) {
        Proto* p = AsScriptClosure(*ra)->proto;
        // The short path is used only if the stack and the frame array have room already, so
        // nothing moves and ra stays good. Otherwise PrepareCall does the work.
        if (!p->varargFlag && L->stackLast - L->top > p->registerCount + 1 && L->frame != L->frameEnd) {
            CallFrame* caller = L->frame;
            caller->savedPc = pc;
            // kFrameCalling tells op_return that this caller is waiting in the loop and can be
            // resumed in place.
            caller->state = kFrameSavedPc | kFrameCalling;
            Value* nb = ra + 1;
            // Surplus arguments are cut off and the remaining registers set to nil. With 2
            // parameters and 5 registers, a third argument is dropped and registers 2 to 4 become
            // nil.
            if (L->top > nb + p->parameterCount) L->top = nb + p->parameterCount;
            CallFrame* f = ++L->frame;
            f->base = nb;
            f->top = nb + p->registerCount;
            f->state = kFrameActive | kFrameSavedPc;
            f->savedPc = p->exec;
            f->currentPc = nullptr;
            f->tailCalls = 0;
            L->base = nb;
            Value* const end = f->top;
            for (Value* r = L->top; r < end; ++r) r->tag = kTypeNil;
            L->top = end;
            // What the way in would load, known here already.
            cl = AsScriptClosure(*ra);
            k = p->constants;
            pc = exec = p->exec;
            base = nb;
            DISPATCH();
        }
    }
    int r = 0;
    if (PrepareCall(L, ra, &r) == CallKind::Script) {
        CallFrame* callee = L->frame;
        CallFrame* caller = callee - 1;
        if (I->op == OP_CALL) {
            caller->savedPc = pc;
            caller->state = kFrameSavedPc | kFrameCalling;
        } else {
            // For a tail call the callee's frame is moved down over the caller's. Open upvalues
            // must be closed first, since the copy overwrites the registers they point to.
            if (L->openUpvalues) CloseUpvalues(L, caller->base);
            Value* dst = caller->base - 1;
            Value* src = callee->base - 1;
            ptrdiff_t count = L->top - src;
            // The two ranges may overlap, with the destination lower, so the copy has to run
            // upwards. It starts one slot below base.
            for (ptrdiff_t j = 0; j < count; ++j) dst[j] = src[j];
            caller->top = L->top = dst + count;
            caller->savedPc = callee->savedPc;
            // The count keeps a trace of frames that no longer exist. The frame beneath is
            // untouched, so a later return goes straight to it.
            caller->tailCalls++;
            caller->state = kFrameSavedPc;
            L->frame = caller;
            L->base = caller->base;
        }
        goto reentry;
    }
    Value* first = NativeResults(L, r);
    // r does several jobs: an error code from kFirstErrorCode up, a request to jump for -1 or -2,
    // and otherwise the outcome of an ordinary call. OnCommandError may return, and then the call
    // is finished like any other.
    if (r >= kFirstErrorCode) {
        OnCommandError(L, r);
    } else if (r == -1 || r == -2) {
        int32_t after = static_cast<int32_t>(pc - exec);
        // For a call at index 10, after is 11, and a GosubTarget of 5 leads to 16. The sum is made
        // in 64 bits, so it cannot overflow before the range test.
        int64_t target = static_cast<int64_t>(after) + GosubTarget;
        if (target < 0 || target >= cl->proto->codeCount) RaiseError(L, kErrInternalLimit);
        // -1 returns to the instruction after the call, -2 to the one before it: for a call at
        // index 10 these are 11 and 9.
        PushGosub(L, r == -1 ? after : after - 2);
        pc = exec + target;
    }
    FinishCall(L, first, wanted);
    // With a fixed number of results top goes back to the frame's top. With -1 it is left to mark
    // the end of the results for the next instruction.
    if (wanted >= 0) L->top = L->frame->top;
    REFRESH();
    DISPATCH();
}

op_return: {
    Value* ra = RA();
    // C = 1 marks a return from a gosub, which stays in the same frame and only moves pc.
    if (I->c == 1) {
        SAVE_PC();
        SharedState* g = L->shared;
        if (g->gosubDepth == 0) RaiseError(L, kErrReturnWithoutGosub);  // "Return without Gosub!"
        int32_t index = g->gosubStack[--g->gosubDepth];
        // Frames share the gosub stack, so the index may have been pushed by a function with
        // longer code and is tested against this one.
        if (index < 0 || index >= cl->proto->codeCount) RaiseError(L, kErrReturnWithoutGosub);
        pc = exec + index;
        DISPATCH();
    }
    uint32_t b = I->b;
    // B is one more than the number of values: B = 3 returns two, and B = 0 returns all up to top.
    // No upvalue may point into this frame once it is left, so open ones are closed next.
    if (b != 0)
        L->top = ra + b - 1;
    else if (L->top < ra)
        L->top = ra;
    if (L->openUpvalues) CloseUpvalues(L, base);
    CallFrame* f = L->frame;
    CallFrame* caller = f - 1;
    if (f - L->frames == entry || !(caller->state & kFrameCalling)) {
        // Back to the native caller, which finishes the call with the frame.
        f->state = kFrameSavedPc;
        f->savedPc = pc;
        return ra;
    }
    // The caller's savedPc stands just past its call instruction, whose C field gives the number
    // of results wanted.
    int wanted = static_cast<int>(caller->savedPc[-1].c) - 1;
    if (wanted == 1) {  // the common case of FinishCall
        L->frame = caller;
        // The single result replaces the function in the slot below the callee's base, or nil does
        // if nothing was returned.
        f->base[-1] = ra < L->top ? *ra : NilValue();
        L->base = caller->base;
        L->top = caller->top;
        goto reentry;
    }
    FinishCall(L, ra, wanted);
    if (wanted >= 0) L->top = L->frame->top;
    goto reentry;
}

op_num_for_loop: {
    Value* ra = AT(base, I->flags);
    if (ra[0].tag == kTypeNumber && ra[1].tag == kTypeNumber && ra[2].tag == kTypeNumber) [[likely]] {
        const double step = ra[2].n;
        const double index = ra[0].n + step;
        if (step > 0) {
            // The index is written only when the loop goes on, so after the last round the
            // register keeps the last value used. As in NumericLoopStep, a step of 0 takes the
            // downward test.
            if (index <= ra[1].n) {
                JUMP_BY(I->x);
                ra[0].n = index;
            }
        } else if (index >= ra[1].n) {
            JUMP_BY(I->x);
            ra[0].n = index;
        }
        DISPATCH();
    }
    SAVE_PC();
    if (NumericLoopStep(L, ra)) JUMP_BY(I->x);
    DISPATCH();
}

op_gen_for_loop: {
    SAVE_PC();
    const int a = I->a;
    const int c = I->c;
    Value* ra = base + a;
    // The function, its state and the control value are copied above the loop variables, because
    // the call uses up its operands and the originals are needed for the next round. With C = 1
    // the copies go to A + 4 to A + 6, and the two results move down to A + 2 and A + 3.
    Value* cb = ra + c + 3;
    cb[0] = ra[0];
    cb[1] = ra[1];
    cb[2] = ra[2];
    L->top = cb + 3;
    // The C + 1 results go to cb .. cb + C, which may lie above the registers.
    CheckStack(L, c);
    // The function is addressed from L->top and not through cb, which CheckStack may have left
    // pointing into an old stack.
    CallValue(L, L->top - 3, c + 1, true);
    L->top = L->frame->top;
    REFRESH();
    ra = base + a + 2;
    cb = base + a + c + 3;
    for (int j = c; j >= 0; --j) ra[j] = cb[j];
    // A nil first result ends the loop by stepping over the JUMP that leads back to the body.
    if (IsNil(ra[0])) ++pc; else TAKE_JUMP();
    DISPATCH();
}

op_gen_for_prep: {
    SAVE_PC();
    Value* ra = RA();
    if (ra->tag == kTypeTable) {
        // A table in the function's place is turned into the pair "next" and the table. It is
        // moved to the state register first, as the next line overwrites it. "next" comes from the
        // machine's globals, not the closure's.
        ra[1] = ra[0];
        ra[0] = *TableGetString(AsTable(L->globals), InternString(L, "next", 4));
    }
    JUMP_BY(I->x);
    DISPATCH();
}

op_store_list: {
    SAVE_PC();
    Value* ra = RA();
    uint32_t bx = static_cast<uint32_t>(I->x);
    int n;
    if (I->op == OP_STORE_LIST) {
        // x holds the block's start and the number of values less one. For x = 2 * kStoreListBlock
        // + 4, n is 5 and first is 2 * kStoreListBlock.
        n = static_cast<int>(bx % kStoreListBlock) + 1;
    } else {
        // The open form stores whatever lies between the table and top, then puts top back to the
        // frame's top.
        n = static_cast<int>(L->top - ra) - 1;
        if (n < 0) n = 0;
        L->top = L->frame->top;
    }
    if (ra->tag != kTypeTable) RaiseError(L, kErrWrongOperator);
    Table* t = AsTable(*ra);
    int32_t first = static_cast<int32_t>(bx - bx % kStoreListBlock);
    // The first value of the first block gets index 0.
    for (int j = 1; j <= n; ++j) *TableSetInt(L, t, first + j - 1) = ra[j];
    DISPATCH();
}

op_close_upvalues:
    // Register A and those above it leave scope here; closures that captured them keep the values
    // in their cells.
    CloseUpvalues(L, RA());
    DISPATCH();

op_make_closure: {
    SAVE_PC();
    Value* ra = RA();
    Proto* p = cl->proto->protos[I->x];
    int nup = p->upvalueCount;
    ScriptClosure* ncl = NewScriptClosure(L, nup, &cl->globals);
    ncl->proto = p;
    // One instruction per upvalue follows, read here as data and stepped over by ++pc, so it does
    // not run. GET_UPVALUE passes on a cell of the enclosing closure. Otherwise B is a register,
    // and FindUpvalue returns the cell already open for it, so closures made over the same
    // variable share it.
    for (int j = 0; j < nup; ++j, ++pc) {
        if (pc->op == OP_GET_UPVALUE)
            ncl->upvalues()[j] = cl->upvalues()[pc->b];
        else
            ncl->upvalues()[j] = FindUpvalue(L, base + pc->b);
    }
    // The closure is placed in its register before the check, so that the collection can reach it.
    SetFunction(ra, ncl);
    CHECK_GC();
    DISPATCH();
}
}

}  // namespace kal
