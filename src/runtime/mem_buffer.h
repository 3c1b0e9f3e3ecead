// Owning handles for memory from the player's allocation routines: the
// memory is freed with FreeMem when the handle goes, unless it was handed
// on with release(). Move-only, like the std::unique_ptr they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/memory.h"

namespace kal {

struct FreeMemDeleter {
    void operator()(void* p) const { FreeMem(p); }
};

// One record (MemHandle<T>) or an array of n elements (MemBuffer<T>).
// Only for types whose lifetime starts with their storage (plain records,
// integers): nothing is constructed or destroyed.
template <class T>
using MemHandle = std::unique_ptr<T, FreeMemDeleter>;
template <class T>
using MemBuffer = std::unique_ptr<T[], FreeMemDeleter>;

// n uncleared (AllocRawBuffer) or zeroed (AllocZeroedBuffer) elements;
// null when n is 0, the size overflows or memory runs out.
template <class T>
MemBuffer<T> AllocRawBuffer(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) return nullptr;
    return MemBuffer<T>(static_cast<T*>(AllocRaw(n * sizeof(T))));
}
template <class T>
MemBuffer<T> AllocZeroedBuffer(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) return nullptr;
    return MemBuffer<T>(static_cast<T*>(AllocZeroed(n * sizeof(T))));
}

// One zeroed record; null when memory runs out.
template <class T>
MemHandle<T> AllocZeroedRecord() {
    return MemHandle<T>(static_cast<T*>(AllocZeroed(sizeof(T))));
}

}  // namespace kal
