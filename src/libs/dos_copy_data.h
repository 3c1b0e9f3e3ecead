// Copying the bytes of one open file to another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kal {

enum class CopyStatus { Done, ReadFailed, WriteFailed, Stopped };

// Copies from in to out, each from its current offset, in blocks of at most
// block bytes (inside the kernel where the system can, else through a
// buffer). afterBlock, when given, gets the bytes copied so far after each
// block and returns false to stop.
CopyStatus CopyFileData(int in, int out, size_t block, const std::function<bool(uint64_t)>& afterBlock);

}  // namespace kal
