/*
 * Pairs calloc and malloc with free, so FreeMem takes null and either routine's blocks.
 */
#include "runtime/memory.h"

#include <cstdlib>

namespace kal {

void* AllocZeroed(size_t n) { return n == 0 ? nullptr : std::calloc(1, n); }
void* AllocRaw(size_t n) { return n == 0 ? nullptr : std::malloc(n); }
void FreeMem(void* p) { std::free(p); }

}  // namespace kal
