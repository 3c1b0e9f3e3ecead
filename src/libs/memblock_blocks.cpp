/*
 * Owns the numbered byte buffers in one registry, which the memblock commands reach by number.
 * Each entry is a record plus a separately allocated data area, and ReleaseBlock gives back both.
 */
#include "libs/memblock_blocks.h"

#include <new>

#include "runtime/memory.h"
#include "runtime/object_registry.h"

namespace kal {
namespace {

void ReleaseBlock(MemoryBlock* b) {
    FreeMem(b->data);
    delete b;
}

ObjectRegistry<MemoryBlock>& Blocks() {
    static ObjectRegistry<MemoryBlock> blocks(kErrMemBlockNotFound, ReleaseBlock);
    return blocks;
}

}  // namespace

bool AllocateBlock(int number, int32_t size) {
    if (size <= 0) return false;
    // Zero-filled: a fresh block shows nothing left over from earlier use.
    auto* data = static_cast<unsigned char*>(AllocZeroed(size_t(size)));
    if (!data) return false;
    // The nothrow form returns null on failure, so the data area can be freed here instead of
    // leaking.
    auto* b = new (std::nothrow) MemoryBlock;
    if (!b) {
        FreeMem(data);
        return false;
    }
    b->id = number;
    b->size = size;
    b->data = data;
    Blocks().Add(b);
    return true;
}

bool FreeBlock(int number) { return Blocks().Release(number); }
MemoryBlock* FindBlock(int number) { return Blocks().Find(number); }

bool InBlock(const MemoryBlock* b, int64_t offset, int64_t count) {
    // The 64-bit sum cannot wrap for 32-bit arguments: 2147483647 + 1 stays above any block size.
    return offset >= 0 && count >= 0 && offset + count <= b->size;
}

void ReleaseMemoryBlocks() { Blocks().ReleaseAll(); }

}  // namespace kal
