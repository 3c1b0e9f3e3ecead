// The player's two allocation routines. Both return null for size 0;
// callers turn a null result into error kErrOutOfMemory ("Out of memory!").
#pragma once

#include <cstddef>

namespace kal {

void* AllocZeroed(size_t n);
void* AllocRaw(size_t n);
void FreeMem(void* p);

}  // namespace kal
