/*
 * Reclaims unreachable objects in one uninterrupted pass. FullCollection marks from the default
 * metatable, the registry and the main thread, drains the gray list, clears weak table entries
 * whose object was not reached, then sweeps the string buckets and the object list. Tables,
 * functions and protos waiting to be traversed are chained through their own gcList, which later
 * serves to link weak tables. The sweep resets the mark of each survivor, so that the next
 * collection can tell reached objects from garbage again.
 */
#include "vm/collector.h"

#include <cstring>

#include "vm/functions.h"
#include "vm/metamethods.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

namespace {

struct Marker {
    ScriptState* L;
    GcObject* gray = nullptr;
    Table* weakKeys = nullptr;
    Table* weakValues = nullptr;
    Table* weakBoth = nullptr;

    // Marks before queueing, so shared and cyclic objects are traversed once and without
    // recursion. The pointer must not be null, which means a table reaching TraverseTable must
    // have a metatable.
    void MarkObject(GcObject* o) {
        if (o->mark & kMarkReached) return;
        o->mark |= kMarkReached;
        switch (o->type) {
            case kTypeTable: static_cast<Table*>(o)->gcList = gray; gray = o; break;
            case kTypeFunction: static_cast<Closure*>(o)->gcList = gray; gray = o; break;
            case kTypeProto: static_cast<Proto*>(o)->gcList = gray; gray = o; break;
            default: break;  // strings and upvalue cells hold nothing to follow here
        }
    }
    void MarkValue(const Value& v) {
        if (IsCollectable(v)) MarkObject(v.gc);
    }

    void TraverseTable(Table* t) {
        MarkObject(t->metatable);
        bool weakK = false, weakV = false;
        if (const Value* mode = GetMetamethod(L, t->metatable, kEventMode)) {
            if (mode->tag == kTypeString) {
                weakK = std::strchr(AsString(*mode)->bytes(), 'k') != nullptr;
                weakV = std::strchr(AsString(*mode)->bytes(), 'v') != nullptr;
            }
        }
        // A mode such as "kv" sets both flags and puts the table on weakBoth. Its gcList link is
        // free for this because Propagate has already taken the table off the gray list.
        if (weakK || weakV) {
            Table** list = weakK && weakV ? &weakBoth : weakK ? &weakKeys : &weakValues;
            t->gcList = *list;
            *list = t;
        }
        if (!weakV)
            for (int i = 0; i < t->arraySize; ++i) MarkValue(t->array[i]);
        for (int i = NodeCount(t) - 1; i >= 0; --i) {
            HashNode* n = &t->nodes[i];
            if (IsNil(n->value)) continue;
            if (!weakK) MarkValue(n->key);
            if (!weakV) MarkValue(n->value);
        }
    }

    void TraverseClosure(Closure* c) {
        if (c->isNative) {
            auto* nc = static_cast<NativeClosure*>(c);
            for (int i = 0; i < nc->upvalueCount; ++i) MarkValue(nc->upvalues()[i]);
            return;
        }
        auto* sc = static_cast<ScriptClosure*>(c);
        if (sc->proto) MarkObject(sc->proto);
        MarkValue(sc->globals);
        for (int i = 0; i < sc->upvalueCount; ++i) {
            UpvalueCell* u = sc->upvalues()[i];
            // Closures can share a cell, and its mark means the value behind location was already
            // followed. MarkObject would set that mark without following the value, so the cell is
            // handled here.
            if (!u || (u->mark & kMarkReached)) continue;
            MarkValue(*u->location);
            u->mark |= kMarkReached;
        }
    }

    void TraverseProto(Proto* p) {
        if (p->source) p->source->mark |= kMarkReached;
        for (int i = 0; i < p->constantCount; ++i) MarkValue(p->constants[i]);
        for (int i = 0; i < p->upvalueNameCount; ++i)
            if (p->upvalueNames[i]) p->upvalueNames[i]->mark |= kMarkReached;
        for (int i = 0; i < p->localCount; ++i)
            if (p->locals[i].name) p->locals[i].name->mark |= kMarkReached;
        for (int i = 0; i < p->protoCount; ++i)
            if (p->protos[i]) MarkObject(p->protos[i]);
    }

    void TraverseThread(ScriptState* T) {
        MarkValue(T->globals);
        Value* o = T->stack;
        for (; o < T->top; ++o) MarkValue(*o);
        // Slots from top up to the highest frame limit may hold leftovers that were not marked.
        // They are set to nil because the sweep can free their objects; whatever is still needed
        // must lie below top when a collection starts.
        Value* limit = T->top;
        for (CallFrame* f = T->frames; f <= T->frame; ++f)
            if (f->top > limit) limit = f->top;
        Value* last = T->stack + T->stackSize - 1;
        if (limit > last) limit = last;
        for (; o <= limit; ++o) SetNil(o);
        int framesUsed = static_cast<int>(T->frame - T->frames);
        if (4 * framesUsed < T->frameCount && T->frameCount > 2 * kBasicFrameCount)
            ResizeFrames(T, T->frameCount / 2);
        // Halves a large stack when under a quarter is in use: of 400 slots, 99 used gives 396 <
        // 400 and passes this test, 100 does not. The stack can move here, so pointers into it
        // must not be kept across a collection.
        int stackUsed = static_cast<int>(limit - T->stack);
        if (4 * stackUsed < T->stackSize && T->stackSize > 2 * (kBasicStackSize + EXTRA_STACK))
            ResizeStack(T, T->stackSize / 2);
    }

    // Unlinks each object before traversing it, because traversal pushes new gray objects and may
    // reuse gcList for a weak list.
    void Propagate() {
        while (gray) {
            GcObject* o = gray;
            switch (o->type) {
                case kTypeTable: gray = static_cast<Table*>(o)->gcList; TraverseTable(static_cast<Table*>(o)); break;
                case kTypeFunction: gray = static_cast<Closure*>(o)->gcList; TraverseClosure(static_cast<Closure*>(o)); break;
                case kTypeProto: gray = static_cast<Proto*>(o)->gcList; TraverseProto(static_cast<Proto*>(o)); break;
                default: gray = nullptr; break;
            }
        }
    }
};

// An unmarked object other than a string (strings are marked here instead).
bool IsCleared(const Value& v) {
    if (!IsCollectable(v)) return false;
    // Strings behave as plain values in weak tables, so an entry is not dropped because of one.
    // The mark set here carries such a string through the coming sweep.
    if (v.tag == kTypeString) {
        v.gc->mark |= kMarkReached;
        return false;
    }
    return !(v.gc->mark & kMarkReached);
}

void ClearWeakKeys(Table* list) {
    for (Table* t = list; t; t = static_cast<Table*>(t->gcList)) {
        for (int i = NodeCount(t) - 1; i >= 0; --i) {
            HashNode* n = &t->nodes[i];
            if (IsNil(n->value)) continue;
            if (IsCleared(n->key)) {
                SetNil(&n->value);
                n->key.tag = kTypeDeadKey;
            }
        }
    }
}

void ClearWeakValues(Table* list) {
    for (Table* t = list; t; t = static_cast<Table*>(t->gcList)) {
        for (int i = 0; i < t->arraySize; ++i)
            if (IsCleared(t->array[i])) SetNil(&t->array[i]);
        for (int i = NodeCount(t) - 1; i >= 0; --i) {
            HashNode* n = &t->nodes[i];
            if (IsNil(n->value)) continue;
            if (IsCleared(n->value)) {
                SetNil(&n->value);
                // TraverseTable skips entries with a nil value, so a later collection may free
                // this key's object. Retagging the key now keeps the stale pointer from being
                // taken for a live one.
                if (IsCollectable(n->key)) n->key.tag = kTypeDeadKey;
            }
        }
    }
}

void FreeObject(ScriptState* L, GcObject* o) {
    switch (o->type) {
        case kTypeTable: FreeTable(L, static_cast<Table*>(o)); break;
        case kTypeFunction: FreeClosure(L, static_cast<Closure*>(o)); break;
        case kTypeProto: FreeProto(L, static_cast<Proto*>(o)); break;
        case kTypeUpvalue: FreeUpvalue(L, static_cast<UpvalueCell*>(o)); break;
        default: break;
    }
}

void Sweep(ScriptState* L, bool all) {
    SharedState* g = L->shared;
    for (uint32_t b = 0; b < g->strings.size; ++b) {
        GcObject** link = reinterpret_cast<GcObject**>(&g->strings.buckets[b]);
        while (GcObject* o = *link) {
            if (!all && (o->mark & (kMarkReached | kMarkFixed))) {
                o->mark &= static_cast<uint8_t>(~kMarkReached);
                link = &o->next;
            } else {
                *link = o->next;
                --g->strings.count;
                FreeString(L, static_cast<ScriptString*>(o));
            }
        }
    }
    GcObject** link = &g->objects;
    while (GcObject* o = *link) {
        if (!all && (o->mark & (kMarkReached | kMarkFixed))) {
            o->mark &= static_cast<uint8_t>(~kMarkReached);
            link = &o->next;
        } else {
            *link = o->next;
            FreeObject(L, o);
        }
    }
    // Open cells are chained on their own list through next, so the loop above does not meet them.
    // A mark left here would make TraverseClosure skip the cell's value in the next collection.
    for (GcObject* u = L->openUpvalues; u; u = u->next) u->mark &= static_cast<uint8_t>(~kMarkReached);
}

}  // namespace

void FullCollection(ScriptState* L) {
    SharedState* g = L->shared;
    ScriptState* T = g->mainThread;
    Marker m{L};
    m.MarkValue(g->defaultMetatable);
    m.MarkValue(g->registry);
    m.TraverseThread(T);
    m.Propagate();
    // Clearing has to come after Propagate, when the marks are final, and before Sweep, because
    // IsCleared reads the marks of objects the sweep will free.
    ClearWeakKeys(m.weakKeys);
    ClearWeakKeys(m.weakBoth);
    ClearWeakValues(m.weakValues);
    ClearWeakValues(m.weakBoth);
    Sweep(L, false);
    // Halves a string table that is under a quarter full: 31 strings in 128 buckets leave 64
    // buckets.
    if (g->strings.count < g->strings.size / 4 && g->strings.size > 64) ResizeStringTable(L, g->strings.size / 2);
    if (g->scratchSize > 64) {
        g->scratch = static_cast<char*>(ReallocMemory(L, g->scratch, g->scratchSize, g->scratchSize / 2));
        g->scratchSize /= 2;
    }
    // The next collection is due when memory in use has doubled, for example at 6 MB after 3 MB
    // survived.
    g->threshold = 2 * g->bytesInUse;
}

// A threshold of 0 collects at once. A collection replaces the given threshold by twice the bytes
// in use, so the setting lasts only until then.
void SetCollectionThreshold(ScriptState* L, uint32_t kilobytes) {
    L->shared->threshold = kilobytes < 4194304u ? static_cast<uint64_t>(kilobytes) * 1024 : 4294967295u;
    CheckCollection(L);
}

uint32_t CollectionThresholdKB(ScriptState* L) { return static_cast<uint32_t>(L->shared->threshold / 1024); }
uint32_t BytesInUseKB(ScriptState* L) { return static_cast<uint32_t>(L->shared->bytesInUse / 1024); }

void FreeAllObjects(ScriptState* L) {
    // Sweep empties the object list too, so the loop below has work only when the string table was
    // not allocated.
    if (L->shared->strings.buckets) Sweep(L, true);
    GcObject** link = &L->shared->objects;
    while (GcObject* o = *link) {
        *link = o->next;
        FreeObject(L, o);
    }
}

}  // namespace kal
