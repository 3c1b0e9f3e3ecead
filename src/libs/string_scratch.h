// A byte buffer from the player's raw allocator that frees itself, also
// when a command's argument error unwinds through it. Commands build
// their result text in it and push it once.
#pragma once

#include <cstddef>

#include "runtime/memory.h"

namespace kal {

class ScratchBytes {
public:
    ScratchBytes() = default;
    ScratchBytes(const ScratchBytes&) = delete;
    ScratchBytes& operator=(const ScratchBytes&) = delete;
    ~ScratchBytes() { FreeMem(data_); }

    // False when the memory is not to be had. Size 0 gives a valid
    // one-byte buffer so that callers need no special case.
    bool Allocate(size_t size) {
        FreeMem(data_);
        data_ = static_cast<char*>(AllocRaw(size ? size : 1));
        return data_ != nullptr;
    }
    char* data() { return data_; }

private:
    char* data_ = nullptr;
};

}  // namespace kal
