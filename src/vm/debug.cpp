/*
 * Answers questions about running functions and builds error texts that name the offending value.
 * GetStackLevel stores a frame index in the record, which GetInfo then reads, so the two are
 * called in that order unless the function is taken from the stack top. RegisterName works out
 * names on demand: it looks for an active local and otherwise scans the bytecode for the
 * instruction that filled the register. CalledName and RaiseNamedError both rely on it.
 */
#include "vm/debug.h"

#include <cstdio>
#include <cstring>

#include "runtime/error_state.h"

#include "vm/calls.h"
#include "vm/errors.h"
#include "format/opcodes.h"
#include "vm/table.h"

namespace kal {

namespace {

// The last instruction before lastPc that set register reg (forward jumps
// inside the range are followed); the final RETURN when none did.
int LastSetter(const Proto* p, int lastPc, int reg) {
    int last = p->codeCount - 1;
    for (int pc = 0; pc < lastPc; ++pc) {
        uint32_t i = p->code[pc];
        uint32_t op = GetOpcode(i);
        if (op >= kOpcodeCount) continue;
        int a = static_cast<int>(GetA(i));
        if (OpcodeHas(op, kModeSetsA) && a == reg) last = pc;
        switch (op) {
            case OP_LOAD_NILS:
                if (a <= reg && reg <= static_cast<int>(GetB(i))) last = pc;
                break;
            case OP_CALL:
            case OP_TAIL_CALL:
            case OP_GEN_FOR_LOOP:
                // Calls place results from A upward, so any register at or above A counts as
                // overwritten.
                if (reg >= a) last = pc;
                break;
            case OP_JUMP: {
                int dest = pc + 1 + GetSJ(i);
                // The target is dest - 1 because the loop adds 1: a jump of 4 at pc 3 has dest 8,
                // so pc becomes 7 and the scan goes on at 8. Backward jumps and those past lastPc
                // are ignored.
                if (pc < dest && dest <= lastPc) pc = dest - 1;
                break;
            }
            default:
                break;
        }
    }
    return last;
}

// Looks in the hash part only, from the last node down; with several names for one function, the
// first one met wins.
const char* GlobalNameOf(ScriptState* L, const Value* fn) {
    Table* g = AsTable(L->globals);
    for (int i = NodeCount(g) - 1; i >= 0; --i) {
        HashNode* n = &g->nodes[i];
        if (n->key.tag == kTypeString && n->value.tag == fn->tag && n->value.p == fn->p)
            return AsString(n->key)->bytes();
    }
    return nullptr;
}

// How the caller of frame f named the function it called.
const char* CalledName(ScriptState* L, const CallFrame* f, const char** kind) {
    // After a tail call the frame below is no longer the one that made the call, and the base
    // frame has no caller.
    if ((IsScriptFrame(f) && f->tailCalls > 0) || f == L->frames) return nullptr;
    const CallFrame* caller = f - 1;
    if (!IsScriptFrame(caller)) return nullptr;
    const Proto* p = FrameClosure(caller)->proto;
    uint32_t i = p->code[CurrentInstructionIndex(caller)];
    if (GetOpcode(i) != OP_CALL && GetOpcode(i) != OP_TAIL_CALL) return nullptr;
    return RegisterName(caller, static_cast<int>(GetA(i)), kind);
}

}  // namespace

bool LocalName(const Proto* p, int n, int pc, const char** name) {
    // Relies on the locals being sorted by firstInstruction. n counts from 1 over the locals
    // active at pc: with three active, n = 2 gives the second.
    for (int i = 0; i < p->localCount && p->locals[i].firstInstruction <= pc; ++i) {
        if (pc < p->locals[i].endInstruction && --n == 0) {
            *name = p->locals[i].name ? p->locals[i].name->bytes() : nullptr;
            return true;
        }
    }
    return false;
}

const char* RegisterName(const CallFrame* f, int reg, const char** kind) {
    if (!IsScriptFrame(f)) return nullptr;
    const Proto* p = FrameClosure(f)->proto;
    int pc = CurrentInstructionIndex(f);
    for (int depth = 0; depth < 256; ++depth) {
        const char* name;
        // Active locals fill the registers from 0 up, hence reg + 1.
        if (LocalName(p, reg + 1, pc, &name)) {
            *kind = "local";
            return name;  // null for a local stored without a name
        }
        uint32_t i = p->code[LastSetter(p, pc, reg)];
        switch (GetOpcode(i)) {
            case OP_GET_GLOBAL: {
                const Value& k = p->constants[GetBx(i)];
                if (k.tag != kTypeString) return nullptr;
                *kind = "global";
                return AsString(k)->bytes();
            }
            case OP_COPY: {
                int a = static_cast<int>(GetA(i));
                int b = static_cast<int>(GetB(i));
                // Only copies from a lower register are followed, so reg shrinks with each turn.
                if (b >= a) return nullptr;
                reg = b;
                continue;
            }
            case OP_GET_FIELD: {
                uint32_t c = GetC(i);
                *kind = "field";
                // An operand from kRKConstantBase up is a constant index; a key held in a register
                // has no known text and gives "?".
                if (c >= static_cast<uint32_t>(kRKConstantBase)) {
                    const Value& k = p->constants[c - kRKConstantBase];
                    if (k.tag == kTypeString) return AsString(k)->bytes();
                }
                return "?";
            }
            default:
                return nullptr;
        }
    }
    return nullptr;
}

bool GetStackLevel(ScriptState* L, int level, DebugRecord* rec) {
    CallFrame* f = L->frame;
    for (; level > 0 && f > L->frames; --f) {
        --level;
        // Each lost tail call counts as a level. With tailCalls 2 on the top frame, level 1
        // becomes 0 and then -2, which yields the frame index 0 that GetInfo reports as a tail
        // call; level 3 reaches the caller.
        if (IsScriptFrame(f)) level -= f->tailCalls;
    }
    if (level == 0 && f > L->frames) {
        rec->frameIndex = static_cast<int>(f - L->frames);
        return true;
    }
    if (level < 0) {
        rec->frameIndex = 0;
        return true;
    }
    return false;
}

bool GetInfo(ScriptState* L, const char* options, DebugRecord* rec) {
    const CallFrame* f = nullptr;
    Value fn;
    if (*options == '>') {
        ++options;
        if (L->top[-1].tag != kTypeFunction) {
            SetErrorArgNumber(1);
            RaiseError(L, kErrFunctionExpected);
        }
        fn = *--L->top;
    } else if (rec->frameIndex == 0) {
        rec->source = "=(tail call)";
        rec->kind = "tail";
        rec->lineDefined = -1;
        rec->currentLine = -1;
        rec->name = nullptr;
        rec->nameKind = "";
        rec->upvalueCount = 0;
        // The f option still pushes one value, nil, so the caller finds the same stack layout as
        // for a real function.
        for (; *options; ++options)
            if (*options == 'f') SetNil(L->top++);
        return true;
    } else {
        f = L->frames + rec->frameIndex;
        fn = f->base[-1];
    }
    Closure* cl = AsClosure(fn);
    for (; *options; ++options) {
        switch (*options) {
            case 'S':
                if (cl->isNative) {
                    rec->source = "=[C]";
                    rec->kind = "C";
                    rec->lineDefined = -1;
                } else {
                    Proto* p = static_cast<ScriptClosure*>(cl)->proto;
                    rec->source = p->source ? p->source->bytes() : nullptr;
                    rec->lineDefined = p->lineDefined;
                    rec->kind = p->lineDefined == 0 ? "main" : "Kalimbra";
                }
                break;
            case 'l':
                rec->currentLine = f ? CurrentLineOf(f) : -1;
                break;
            case 'u':
                rec->upvalueCount = cl->upvalueCount;
                break;
            case 'n': {
                const char* kind = "";
                rec->name = f ? CalledName(L, f, &kind) : nullptr;
                // A local stored without a name leaves kind set to "local"; then no global is
                // looked up and the kind is kept.
                if (!rec->name && kind[0] == '\0') {
                    rec->name = GlobalNameOf(L, &fn);
                    kind = rec->name ? "global" : "";
                }
                rec->nameKind = kind;
                break;
            }
            case 'f':
                CheckStack(L, 1);
                *L->top++ = fn;
                break;
            default:
                break;
        }
    }
    return true;
}

[[noreturn]] void RaiseNamedError(ScriptState* L, const Value* slot, ErrorCode code, const char* suffix) {
    const char* name = nullptr;
    const CallFrame* f = L->frame;
    if (slot && IsScriptFrame(f) && slot >= f->base && slot < f->top) {
        const char* kind = "";
        name = RegisterName(f, static_cast<int>(slot - f->base), &kind);
    }
    char buf[kErrorArgTextSize];
    std::snprintf(buf, sizeof buf, "%s%s", name ? name : "??", suffix);
    SetErrorArgText(buf);
    RaiseError(L, code);
}

}  // namespace kal
