/*
 * Creates and frees prototypes, closures and the cells through which closures share variables. A
 * cell is open while its variable lives on the stack, and open cells form a list ordered from the
 * highest slot down. FindUpvalue keeps that order when it inserts, which lets CloseUpvalues take
 * cells from the head until it meets one below its level. A closed cell carries the value itself
 * and moves to the shared object list.
 */
#include "vm/functions.h"

namespace kal {

Proto* NewProto(ScriptState* L) {
    Proto* p = static_cast<Proto*>(NewObject(L, sizeof(Proto), kTypeProto));
    p->constants = nullptr;
    p->code = nullptr;
    p->exec = nullptr;
    p->protos = nullptr;
    p->lineInfo = nullptr;
    p->locals = nullptr;
    p->upvalueNames = nullptr;
    p->source = nullptr;
    // The counts must match the null arrays, since FreeProto passes them on as the sizes to free.
    p->constantCount = p->codeCount = p->protoCount = 0;
    p->lineInfoCount = p->localCount = p->upvalueNameCount = 0;
    p->lineDefined = 0;
    p->upvalueCount = p->parameterCount = p->varargFlag = p->registerCount = 0;
    p->gcList = nullptr;
    return p;
}

void FreeProto(ScriptState* L, Proto* p) {
    FreeArray(L, p->constants, static_cast<size_t>(p->constantCount));
    FreeArray(L, p->code, static_cast<size_t>(p->codeCount));
    // exec stays null until DecodeProto has run, while codeCount may already be set, so the count
    // alone does not show that there is an array to free.
    if (p->exec) FreeArray(L, p->exec, static_cast<size_t>(p->codeCount));
    FreeArray(L, p->protos, static_cast<size_t>(p->protoCount));
    FreeArray(L, p->lineInfo, static_cast<size_t>(p->lineInfoCount));
    FreeArray(L, p->locals, static_cast<size_t>(p->localCount));
    FreeArray(L, p->upvalueNames, static_cast<size_t>(p->upvalueNameCount));
    ReallocMemory(L, p, sizeof(Proto), 0);
}

ScriptClosure* NewScriptClosure(ScriptState* L, int upvalueCount, const Value* globals) {
    auto* c = static_cast<ScriptClosure*>(NewObject(L, ScriptClosureSize(upvalueCount), kTypeFunction));
    c->isNative = 0;
    // The count is kept in 8 bits and FreeClosure works out the size from it, so it must not
    // exceed 255: 256 would be stored as 0.
    c->upvalueCount = static_cast<uint8_t>(upvalueCount);
    c->gcList = nullptr;
    c->proto = nullptr;
    c->globals = *globals;
    // The cells are null until the creator fills them in, as is proto.
    for (int i = 0; i < upvalueCount; ++i) c->upvalues()[i] = nullptr;
    return c;
}

NativeClosure* NewNativeClosure(ScriptState* L, CommandFn fn, int upvalueCount) {
    auto* c = static_cast<NativeClosure*>(NewObject(L, NativeClosureSize(upvalueCount), kTypeFunction));
    c->isNative = 1;
    c->upvalueCount = static_cast<uint8_t>(upvalueCount);
    c->gcList = nullptr;
    c->fn = fn;
    for (int i = 0; i < upvalueCount; ++i) SetNil(&c->upvalues()[i]);
    return c;
}

void FreeClosure(ScriptState* L, Closure* c) {
    size_t size = c->isNative ? NativeClosureSize(c->upvalueCount) : ScriptClosureSize(c->upvalueCount);
    ReallocMemory(L, c, size, 0);
}

UpvalueCell* FindUpvalue(ScriptState* L, Value* slot) {
    GcObject** link = reinterpret_cast<GcObject**>(&L->openUpvalues);
    UpvalueCell* u;
    // With open cells at slots 9, 6 and 2, a search for 4 passes 9 and 6 and stops at 2; link then
    // marks the place between 6 and 2 where the new cell belongs.
    while ((u = static_cast<UpvalueCell*>(*link)) != nullptr && u->location >= slot) {
        if (u->location == slot) return u;
        link = &u->next;
    }
    u = static_cast<UpvalueCell*>(ReallocMemory(L, nullptr, 0, sizeof(UpvalueCell)));
    u->type = kTypeUpvalue;
    u->mark = 0;
    u->location = slot;
    SetNil(&u->closed);
    u->next = *link;
    *link = u;
    return u;
}

void CloseUpvalues(ScriptState* L, Value* level) {
    UpvalueCell* u;
    while ((u = L->openUpvalues) != nullptr && u->location >= level) {
        // The value is copied before location is redirected; the other way round the cell would
        // copy itself. Closures hold the cell, not the slot, so they go on sharing the variable.
        u->closed = *u->location;
        u->location = &u->closed;
        // The cell leaves the open list before its next link is reused for the object list.
        L->openUpvalues = static_cast<UpvalueCell*>(u->next);
        u->next = L->shared->objects;
        L->shared->objects = u;
    }
}

void FreeUpvalue(ScriptState* L, UpvalueCell* u) { ReallocMemory(L, u, sizeof(UpvalueCell), 0); }

}  // namespace kal
