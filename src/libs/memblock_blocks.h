// The memblock library's numbered byte buffers and the checks its commands
// share.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// The system library's type codes.
enum BlockType : int { kBlockLong = 1, kBlockString = 3, kBlockWord = 6, kBlockByte = 7 };

struct MemoryBlock {
    MemoryBlock* next = nullptr;
    int id = 0;
    int32_t size = 0;
    unsigned char* data = nullptr;
};

// A new block of size bytes replacing any block with that number; false
// (nothing changed) when size <= 0 or the memory cannot be had.
bool AllocateBlock(int number, int32_t size);
// Frees the block; false when there is none.
bool FreeBlock(int number);
// The block, or null.
MemoryBlock* FindBlock(int number);
// Whether [offset, offset + count) lies inside the block (offset >= 0, count >= 0).
bool InBlock(const MemoryBlock* b, int64_t offset, int64_t count);

// Shutdown: frees every block.
void ReleaseMemoryBlocks();

}  // namespace kal
