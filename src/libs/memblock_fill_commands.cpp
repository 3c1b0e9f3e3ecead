// FillMem and CopyMem.
#include <cstring>

#include "commands/args.h"
#include "libs/memblock_blocks.h"
#include "libs/memblock_commands.h"
#include "libs/truncated_args.h"
#include "runtime/error_state.h"

namespace kal {

// Bytes, or 16-bit / 32-bit big-endian values when offset and count are
// multiples of the width.
int FillMemCommand(ScriptState* L) {
    CheckArgs(L, 3, 5);
    int number = TruncatedArg(L, 1);
    uint32_t value = static_cast<uint32_t>(CheckInteger(L, 2));
    int32_t count = TruncatedArg(L, 3);
    int32_t offset = OptTruncatedArg(L, 4, 0);
    int type = OptTruncatedArg(L, 5, kBlockByte);
    // A count of zero or less succeeds before the block is looked up, so it does not report a
    // missing block.
    if (count <= 0) return 0;
    MemoryBlock* b = FindBlock(number);
    if (!b) return NotFoundError(kErrMemBlockNotFound, number);
    if (!InBlock(b, offset, count)) return kErrOffsetRange;
    int width = type == kBlockByte ? 1 : type == kBlockWord ? 2 : type == kBlockLong ? 4 : 0;
    // An unknown type has width 0 and must be caught first, or the remainders would divide by
    // zero. A long fill with count 6 fails because 6 % 4 is 2.
    if (width == 0 || offset % width != 0 || count % width != 0) return kErrWrongUsage;
    unsigned char* p = b->data + offset;
    if (width == 1) {
        std::memset(p, static_cast<unsigned char>(value), size_t(count));
        return 0;
    }
    unsigned char pattern[4];
    // Puts the high byte first: for the word 0x1234 the shifts are 8 and 0, giving 12 34.
    for (int i = 0; i < width; ++i) pattern[i] = static_cast<unsigned char>(value >> (8 * (width - 1 - i)));
    for (int32_t i = 0; i < count; i += width) std::memcpy(p + i, pattern, size_t(width));
    return 0;
}

int CopyMemCommand(ScriptState* L) {
    CheckArgs(L, 3, 5);
    int from = TruncatedArg(L, 1);
    int to = TruncatedArg(L, 2);
    int32_t count = TruncatedArg(L, 3);
    int32_t fromOffset = OptTruncatedArg(L, 4, 0);
    int32_t toOffset = OptTruncatedArg(L, 5, 0);
    if (count <= 0) return 0;
    if (fromOffset < 0 || toOffset < 0) return kErrOffsetRange;
    // memcpy needs areas that do not overlap, so a copy within one block is refused, even when the
    // two ranges are apart.
    if (from == to) return kErrWrongUsage;
    MemoryBlock* source = FindBlock(from);
    if (!source) return NotFoundError(kErrMemBlockNotFound, from);
    MemoryBlock* destination = FindBlock(to);
    if (!destination) return NotFoundError(kErrMemBlockNotFound, to);
    // Both ranges are checked before the copy, so a failed call leaves the destination unchanged.
    if (!InBlock(source, fromOffset, count) || !InBlock(destination, toOffset, count)) return kErrOffsetRange;
    std::memcpy(destination->data + toOffset, source->data + fromOffset, size_t(count));
    return 0;
}

}  // namespace kal
