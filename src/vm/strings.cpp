/*
 * Keeps one ScriptString per byte sequence in a chained hash table, so equal strings share one
 * pointer. InternString hashes the bytes, returns a match from the bucket or links a new string,
 * and has ResizeStringTable double the bucket array once strings outnumber buckets. The bucket
 * count must be a power of two, since a hash is reduced by masking, and nonzero before the first
 * lookup.
 */
#include "vm/strings.h"

#include <cstring>
#include <new>

namespace kal {

uint32_t StringHash(const char* bytes, size_t length) {
    uint32_t h = static_cast<uint32_t>(length);
    uint32_t len = static_cast<uint32_t>(length);
    // Long strings are sampled: 100 bytes give step 100 / 32 + 1 = 4 and 25 bytes read, while
    // below 32 bytes every byte counts.
    uint32_t step = (len >> 5) + 1;
    for (uint32_t i = len; i >= step; i -= step)
        h = h ^ ((h << 5) + (h >> 2) + static_cast<unsigned char>(bytes[i - 1]));
    return h;
}

void ResizeStringTable(ScriptState* L, uint32_t n) {
    StringTable& st = L->shared->strings;
    ScriptString** fresh = AllocArray<ScriptString*>(L, n);
    for (uint32_t i = 0; i < n; ++i) fresh[i] = nullptr;
    for (uint32_t i = 0; i < st.size; ++i) {
        ScriptString* s = st.buckets[i];
        while (s) {
            ScriptString* next = static_cast<ScriptString*>(s->next);
            uint32_t b = s->hash & (n - 1);
            s->next = fresh[b];
            fresh[b] = s;
            s = next;
        }
    }
    FreeArray(L, st.buckets, st.size);
    st.buckets = fresh;
    st.size = n;
}

ScriptString* InternString(ScriptState* L, const char* bytes, size_t length) {
    StringTable& st = L->shared->strings;
    uint32_t h = StringHash(bytes, length);
    for (GcObject* o = st.buckets[h & (st.size - 1)]; o; o = o->next) {
        ScriptString* s = static_cast<ScriptString*>(o);
        if (s->length == length && std::memcmp(s->bytes(), bytes, length) == 0) return s;
    }
    if (length >= 0xFFFFFFFFu - sizeof(ScriptString) - 1) Throw(L, kErrOutOfMemory);
    void* mem = ReallocMemory(L, nullptr, 0, sizeof(ScriptString) + length + 1);
    ScriptString* s = new (mem) ScriptString;
    s->type = kTypeString;
    s->mark = 0;
    s->hash = h;
    s->length = static_cast<uint32_t>(length);
    if (length) std::memcpy(s->bytes(), bytes, length);
    s->bytes()[length] = '\0';
    uint32_t b = h & (st.size - 1);
    s->next = st.buckets[b];
    st.buckets[b] = s;
    ++st.count;
    // The string is already linked, so a failed allocation in the resize leaves it interned. The
    // 33rd string takes 32 buckets to 64.
    if (st.count > st.size && st.size <= 1073741822u) ResizeStringTable(L, st.size * 2);
    return s;
}

ScriptString* InternCString(ScriptState* L, const char* text) {
    return InternString(L, text, std::strlen(text));
}

// Neither the bucket chain nor st.count is touched here, so unlinking the string is up to the
// caller.
void FreeString(ScriptState* L, ScriptString* s) {
    ReallocMemory(L, s, sizeof(ScriptString) + s->length + 1, 0);
}

}  // namespace kal
