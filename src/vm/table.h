// Tables: a dense array part for keys 1..n and a chained-scatter hash part
// for every other key. Raw operations only (no metamethods).
#pragma once

#include <cstdint>

#include "vm/state.h"

namespace kal {

inline constexpr int kMaxTableBits = 24;  // at most 2^24 hash nodes

Table* NewTable(ScriptState* L, int arraySize, int log2NodeCount);
void FreeTable(ScriptState* L, Table* t);

// Read-only slot of the key's value, or &kNilValue when absent.
const Value* TableGet(Table* t, const Value* key);
const Value* TableGetInt(Table* t, int32_t key);
inline int NodeCount(const Table* t) { return 1 << t->log2NodeCount; }

// The node holding a string key, or null.
inline HashNode* TableFindString(Table* t, ScriptString* key) {
    HashNode* n = &t->nodes[key->hash & ((1u << t->log2NodeCount) - 1)];
    do {
        if (n->key.tag == kTypeString && n->key.gc == key) return n;
        n = n->chain;
    } while (n);
    return nullptr;
}
inline const Value* TableGetString(Table* t, ScriptString* key) {
    HashNode* n = TableFindString(t, key);
    return n ? &n->value : &kNilValue;
}
// The same through a remembered node index (updated on a miss).
inline const Value* TableGetStringCached(Table* t, ScriptString* key, uint32_t* cache) {
    if (*cache < static_cast<uint32_t>(NodeCount(t))) {
        HashNode* n = &t->nodes[*cache];
        if (n->key.gc == key && n->key.tag == kTypeString) return &n->value;
    }
    HashNode* n = TableFindString(t, key);
    if (!n) return &kNilValue;
    *cache = static_cast<uint32_t>(n - t->nodes);
    return &n->value;
}

// A number key: the array part directly, else the general lookup.
inline const Value* TableGetNumber(Table* t, const Value* key) {
    const double n = key->n;
    if (n >= 1.0 && n <= static_cast<double>(t->arraySize)) {
        const int32_t i = static_cast<int32_t>(n);
        if (static_cast<double>(i) == n) return &t->array[i - 1];
    }
    return TableGet(t, key);
}

// Writable slot for the key, inserted when absent (the caller stores).
Value* TableSet(ScriptState* L, Table* t, const Value* key);
Value* TableSetInt(ScriptState* L, Table* t, int32_t key);
Value* TableSetString(ScriptState* L, Table* t, ScriptString* key);

// Replaces key[0] (and key[1]) with the next key and value; false at the end.
bool TableNext(ScriptState* L, Table* t, Value* key);

HashNode* MainPosition(const Table* t, const Value* key);
// Floor of log2 (log2 of 0 is -1).
int FloorLog2(uint32_t x);

}  // namespace kal
