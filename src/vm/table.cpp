/*
 * Implements tables as an array for keys 1 to arraySize plus a hash part whose collisions are
 * chained inside one node vector. A lookup that misses returns the address of kNilValue, and the
 * setters compare with that address to choose between reusing a slot and calling NewKey. When
 * NewKey uses up the free nodes, Rehash counts the keys and Resize redistributes them, going back
 * through the setters. An insertion may therefore move both parts, and slot pointers must not be
 * kept across it.
 */
#include "vm/table.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "vm/errors.h"

namespace kal {

// Callers compare the address of this value, not its content, because a key that is present may
// also hold nil.
const Value kNilValue = NilValue();

namespace {

// log2 of each byte value (entry 0 unused: -1).
struct Log2Table {
    int8_t v[256];
    constexpr Log2Table() : v() {
        v[0] = -1;
        for (int i = 1; i < 256; ++i) {
            int l = 0;
            while ((i >> (l + 1)) != 0) ++l;
            v[i] = static_cast<int8_t>(l);
        }
    }
};
constexpr Log2Table kLog2;

inline uint32_t NumberHash(double x) {
    // Adding 1 makes 0.0 and -0.0, which compare equal, hash alike. The two halves are summed
    // because small integers have only zeros in the low 32 bits.
    uint64_t bits = std::bit_cast<uint64_t>(x + 1);
    return static_cast<uint32_t>(bits) + static_cast<uint32_t>(bits >> 32);
}

// An odd divisor spreads values whose low bits are mostly zero: 8 nodes give 7, and 1 node gives
// 1.
inline uint32_t ModSize(const Table* t) { return static_cast<uint32_t>((NodeCount(t) - 1) | 1); }

// Integer value of a number key that fits in 32 bits.
inline bool IntKey(double x, int32_t* out) {
    // The negated form also rejects NaN, and the range test must precede the cast, which is
    // undefined outside the range.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return false;
    int32_t i = static_cast<int32_t>(x);
    if (static_cast<double>(i) != x) return false;
    *out = i;
    return true;
}

// Key of 1..2^24 that could live in the array part, or -1.
inline int32_t ArrayIndex(const Value& key) {
    if (key.tag != kTypeNumber) return -1;
    int32_t k;
    if (!IntKey(key.n, &k)) return -1;
    if (k >= 1 && k <= (1 << kMaxTableBits)) return k;
    return -1;
}

void SetNodeVector(ScriptState* L, Table* t, int log2Size) {
    if (log2Size == 0) {
        // Tables without a hash part share this node, so it must not be freed with one of them.
        t->nodes = &L->shared->dummyNode;
        t->log2NodeCount = 0;
    } else {
        if (log2Size > kMaxTableBits) RaiseError(L, kErrTableOverflow);  // "Table overflow!"
        int size = 1 << log2Size;
        HashNode* n = AllocArray<HashNode>(L, size);
        for (int i = 0; i < size; ++i) {
            SetNil(&n[i].key);
            SetNil(&n[i].value);
            n[i].chain = nullptr;
        }
        t->nodes = n;
        t->log2NodeCount = static_cast<uint8_t>(log2Size);
    }
    t->freeCursor = &t->nodes[NodeCount(t) - 1];
}

void SetArrayVector(ScriptState* L, Table* t, int size) {
    t->array = static_cast<Value*>(
        ReallocMemory(L, t->array, sizeof(Value) * t->arraySize, sizeof(Value) * static_cast<size_t>(size)));
    for (int i = t->arraySize; i < size; ++i) SetNil(&t->array[i]);
    t->arraySize = size;
}

void Resize(ScriptState* L, Table* t, int newArraySize, int newLog2) {
    int oldArraySize = t->arraySize;
    int oldLog2 = t->log2NodeCount;
    HashNode* oldNodes;
    HashNode aside;
    if (oldLog2 != 0) {
        oldNodes = t->nodes;
    } else {
        // NewKey may have just written its key into the shared node. The node is copied out and
        // cleared, or the key would show up in other tables.
        aside = t->nodes[0];
        oldNodes = &aside;
        HashNode& dummy = L->shared->dummyNode;
        SetNil(&dummy.key);
        SetNil(&dummy.value);
        dummy.chain = nullptr;
    }
    if (newArraySize > oldArraySize) SetArrayVector(L, t, newArraySize);
    SetNodeVector(L, t, newLog2);
    if (newArraySize < oldArraySize) {
        // The smaller size is set first so that TableSetInt misses the array and puts the cut-off
        // keys into the new hash part.
        t->arraySize = newArraySize;
        for (int i = newArraySize; i < oldArraySize; ++i) {
            if (!IsNil(t->array[i])) *TableSetInt(L, t, i + 1) = t->array[i];
        }
        t->array = static_cast<Value*>(ReallocMemory(L, t->array, sizeof(Value) * oldArraySize,
                                                     sizeof(Value) * newArraySize));
    }
    for (int i = (1 << oldLog2) - 1; i >= 0; --i) {
        HashNode* old = &oldNodes[i];
        // Nodes with nil values are dropped here, which is how removed keys finally leave the
        // table.
        if (!IsNil(old->value)) *TableSet(L, t, &old->key) = old->value;
    }
    if (oldLog2 != 0) FreeArray(L, oldNodes, static_cast<size_t>(1) << oldLog2);
}

void Rehash(ScriptState* L, Table* t) {
    int slices[kMaxTableBits + 1] = {};
    int total = 0;
    int intKeys = 0;
    for (int i = 0; i < t->arraySize; ++i) {
        if (IsNil(t->array[i])) continue;
        int k = i + 1;
        // Slice s counts keys from 2^(s-1) + 1 to 2^s, and slice 0 just key 1: key 5 gives
        // FloorLog2(4) + 1 = 3.
        int s = k > (1 << kMaxTableBits) ? -1 : FloorLog2(static_cast<uint32_t>(k - 1)) + 1;
        ++total;
        if (s >= 0) {
            ++slices[s];
            ++intKeys;
        }
    }
    for (int i = NodeCount(t) - 1; i >= 0; --i) {
        HashNode* n = &t->nodes[i];
        if (IsNil(n->value)) continue;
        ++total;
        int32_t k = ArrayIndex(n->key);
        if (k > 0) {
            ++slices[FloorLog2(static_cast<uint32_t>(k - 1)) + 1];
            ++intKeys;
        }
    }
    int a = slices[0];
    int best = (a == 0) ? -1 : 0;
    int chosen = a;
    // Picks the largest size that is at least half used, passing over sizes that add no keys. Keys
    // 1, 2, 3 and 100 give size 4 with 3 keys in it; the loop stops at size 16, which would need
    // 8.
    for (int s = 1; s <= kMaxTableBits && a < intKeys && intKeys >= (1 << (s - 1)); ++s) {
        if (slices[s] == 0) continue;
        a += slices[s];
        if (a >= (1 << (s - 1))) {
            best = s;
            chosen = a;
        }
    }
    int arraySize = best < 0 ? 0 : (1 << best);
    int hashKeys = total - chosen;
    // The node count exceeds hashKeys (3 keys give 4 nodes, 4 give 8), so refilling leaves a free
    // node and does not rehash again. Zero keys give -1 + 1 = 0, the shared node.
    Resize(L, t, arraySize, FloorLog2(static_cast<uint32_t>(hashKeys)) + 1);
}

Value* NewKey(ScriptState* L, Table* t, const Value* key) {
    HashNode* mp = MainPosition(t, key);
    if (!IsNil(mp->value)) {
        HashNode* other = MainPosition(t, &mp->key);
        HashNode* f = t->freeCursor;
        // A node away from its own main position moves to the free node and makes way; otherwise
        // the new key takes the free node, linked right behind the main one. Keys thus stay
        // reachable from their main positions.
        if (other != mp) {
            while (other->chain != mp) other = other->chain;
            other->chain = f;
            *f = *mp;
            mp->chain = nullptr;
            SetNil(&mp->value);
        } else {
            f->chain = mp->chain;
            mp->chain = f;
            mp = f;
        }
    }
    mp->key = *key;
    for (;;) {
        // The cursor must rest on an empty node on return, because the next collision takes it
        // without looking.
        if (IsNil(t->freeCursor->key)) return &mp->value;
        if (t->freeCursor == t->nodes) break;
        --t->freeCursor;
    }
    // A non-nil placeholder makes Rehash count the key and Resize carry it over. The nodes have
    // moved afterwards, so the slot is looked up anew.
    SetBoolean(&mp->value, false);
    Rehash(L, t);
    Value* v = const_cast<Value*>(TableGet(t, key));
    SetNil(v);
    return v;
}

}  // namespace

int FloorLog2(uint32_t x) {
    int l = 0;
    while (x >= 256) {
        l += 8;
        x >>= 8;
    }
    // 300 is shifted once and becomes 1, giving 8 + 0 = 8; zero gives -1.
    return l + kLog2.v[x];
}

HashNode* MainPosition(const Table* t, const Value* key) {
    switch (key->tag) {
        case kTypeNumber:
            return &t->nodes[NumberHash(key->n) % ModSize(t)];
        case kTypeString:
            return &t->nodes[AsString(*key)->hash & (NodeCount(t) - 1)];
        case kTypeBoolean:
            return &t->nodes[static_cast<uint32_t>(key->b) & (NodeCount(t) - 1)];
        default:
            return &t->nodes[static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key->p)) % ModSize(t)];
    }
}

Table* NewTable(ScriptState* L, int arraySize, int log2NodeCount) {
    Table* t = static_cast<Table*>(NewObject(L, sizeof(Table), kTypeTable));
    t->metamethodAbsent = 0xFF;
    t->log2NodeCount = 0;
    t->metatable = AsTable(L->shared->defaultMetatable);
    t->array = nullptr;
    t->arraySize = 0;
    t->gcList = nullptr;
    t->nodes = &L->shared->dummyNode;
    t->freeCursor = t->nodes;
    SetArrayVector(L, t, arraySize);
    SetNodeVector(L, t, log2NodeCount);
    return t;
}

void FreeTable(ScriptState* L, Table* t) {
    if (t->log2NodeCount != 0) FreeArray(L, t->nodes, static_cast<size_t>(NodeCount(t)));
    FreeArray(L, t->array, static_cast<size_t>(t->arraySize));
    ReallocMemory(L, t, sizeof(Table), 0);
}

const Value* TableGetInt(Table* t, int32_t key) {
    // Unsigned arithmetic turns key 0 and negative keys into large numbers, so one comparison
    // covers both ends.
    if (static_cast<uint32_t>(key) - 1u < static_cast<uint32_t>(t->arraySize)) return &t->array[key - 1];
    double nk = key;
    HashNode* n = &t->nodes[NumberHash(nk) % ModSize(t)];
    do {
        if (n->key.tag == kTypeNumber && n->key.n == nk) return &n->value;
        n = n->chain;
    } while (n);
    return &kNilValue;
}

const Value* TableGet(Table* t, const Value* key) {
    switch (key->tag) {
        case kTypeNil:
            return TableGetInt(t, 0);
        case kTypeString:
            return TableGetString(t, AsString(*key));
        case kTypeNumber: {
            int32_t k;
            if (IntKey(key->n, &k)) return TableGetInt(t, k);
            break;
        }
        default:
            break;
    }
    HashNode* n = MainPosition(t, key);
    do {
        const Value& k = n->key;
        if (k.tag == key->tag) {
            bool same = k.tag == kTypeNumber    ? k.n == key->n
                        : k.tag == kTypeBoolean ? k.b == key->b
                                                : k.p == key->p;
            if (same) return &n->value;
        }
        n = n->chain;
    } while (n);
    return &kNilValue;
}

// Returns the slot for the caller to fill. A nil key stands for 0, as in TableGet, and NaN is
// refused because it equals nothing and could not be found again.
Value* TableSet(ScriptState* L, Table* t, const Value* key) {
    t->metamethodAbsent = 0;
    const Value* p = TableGet(t, key);
    if (p != &kNilValue) return const_cast<Value*>(p);
    if (key->tag == kTypeNil) {
        Value zero = NumberValue(0);
        return NewKey(L, t, &zero);
    }
    if (key->tag == kTypeNumber && std::isnan(key->n)) RaiseError(L, kErrTableIndexNaN);  // "Table index is NaN!"
    return NewKey(L, t, key);
}

Value* TableSetInt(ScriptState* L, Table* t, int32_t key) {
    const Value* p = TableGetInt(t, key);
    if (p != &kNilValue) return const_cast<Value*>(p);
    Value k = NumberValue(key);
    return NewKey(L, t, &k);
}

Value* TableSetString(ScriptState* L, Table* t, ScriptString* key) {
    Value k;
    SetString(&k, key);
    return TableSet(L, t, &k);
}

// key needs two slots: the next key replaces key[0] and its value goes to key[1]. Storing nil in a
// visited entry does not break the walk, as its key stays in the node, but an insertion may rehash
// and reorder the nodes.
bool TableNext(ScriptState* L, Table* t, Value* key) {
    int i;
    if (key->tag == kTypeNil) {
        i = -1;
    } else {
        int32_t k = ArrayIndex(*key);
        if (k > 0 && k <= t->arraySize) {
            i = k - 1;
        } else {
            const Value* v = TableGet(t, key);
            if (v == &kNilValue) RaiseError(L, kErrInvalidNextKey);  // "Invalid key for next table item!"
            const HashNode* node = reinterpret_cast<const HashNode*>(
                reinterpret_cast<const char*>(v) - offsetof(HashNode, value));
            // Node positions follow the array's: with arraySize 4, node 2 gives 6, and the walk
            // resumes at 7 - 4 = node 3.
            i = static_cast<int>(node - t->nodes) + t->arraySize;
        }
    }
    for (++i; i < t->arraySize; ++i) {
        if (!IsNil(t->array[i])) {
            SetNumber(key, i + 1);
            key[1] = t->array[i];
            return true;
        }
    }
    for (i -= t->arraySize; i < NodeCount(t); ++i) {
        HashNode* n = &t->nodes[i];
        if (!IsNil(n->value)) {
            key[0] = n->key;
            key[1] = n->value;
            return true;
        }
    }
    return false;
}

}  // namespace kal
