// Interned strings: one ScriptString per distinct byte sequence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/state.h"

namespace kal {

uint32_t StringHash(const char* bytes, size_t length);
ScriptString* InternString(ScriptState* L, const char* bytes, size_t length);
ScriptString* InternCString(ScriptState* L, const char* text);
// Moves every string into a table of n buckets (n a power of two).
void ResizeStringTable(ScriptState* L, uint32_t n);
void FreeString(ScriptState* L, ScriptString* s);

}  // namespace kal

namespace kal {
// The shared scratch buffer grown to at least n bytes (minimum 32).
char* GetScratch(ScriptState* L, size_t n);
}  // namespace kal
