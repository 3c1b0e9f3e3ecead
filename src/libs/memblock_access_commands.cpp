// Peek and Poke: big-endian values and strings at byte offsets of a block.
#include <cstring>

#include "commands/args.h"
#include "libs/memblock_blocks.h"
#include "libs/memblock_commands.h"
#include "libs/truncated_args.h"
#include "runtime/error_state.h"

namespace kal {
namespace {

// Moves numbers and strings between script values and numbered blocks, with the most significant
// byte first whatever the host's byte order. Both commands fetch their arguments, find the block
// and check the whole range before touching its bytes. Width separates the numeric types from the
// rest: a result of 0 leaves only the string type or a usage error.
uint32_t LoadBigEndian(const unsigned char* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

void StoreBigEndian(unsigned char* p, int n, uint32_t v) {
    // Fills from the last byte backwards and drops the high bits that do not fit: 0x12345 stored
    // in 2 bytes becomes 23 45.
    for (int i = n - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<unsigned char>(v);
}

int Width(int type) { return type == kBlockLong ? 4 : type == kBlockWord ? 2 : type == kBlockByte ? 1 : 0; }

// A visible character, tab, line feed, carriage return or space.
bool IsTextByte(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

int PeekCommand(ScriptState* L) {
    CheckArgs(L, 2, 4);
    int number = TruncatedArg(L, 1);
    int32_t offset = TruncatedArg(L, 2);
    int type = OptTruncatedArg(L, 3, kBlockLong);
    int32_t length = OptTruncatedArg(L, 4, 0);
    MemoryBlock* b = FindBlock(number);
    if (!b) return NotFoundError(kErrMemBlockNotFound, number);
    if (offset < 0) return kErrOffsetRange;
    if (int width = Width(type)) {
        if (!InBlock(b, offset, width)) return kErrOffsetRange;
        // The value is unsigned, so a byte of 0xFF reads as 255, not -1.
        PushNumber(L, LoadBigEndian(b->data + offset, width));
        return 1;
    }
    if (type != kBlockString || length < 0) return kErrWrongUsage;
    const char* start = reinterpret_cast<const char*>(b->data + offset);
    if (length > 0) {
        if (!InBlock(b, offset, length)) return kErrOffsetRange;
        PushLString(L, start, size_t(length));
        return 1;
    }
    // Without a length the string runs to the first non-text byte or the block's end. It is empty
    // if the first byte is not text, but the offset itself must still lie inside the block.
    if (!InBlock(b, offset, 1)) return kErrOffsetRange;
    int32_t end = offset;
    while (end < b->size && IsTextByte(b->data[end])) ++end;
    PushLString(L, start, size_t(end - offset));
    return 1;
}

int PokeCommand(ScriptState* L) {
    CheckArgs(L, 3, 4);
    int number = TruncatedArg(L, 1);
    int32_t offset = TruncatedArg(L, 2);
    int type = OptTruncatedArg(L, 4, kBlockLong);
    size_t length = 0;
    const char* text = nullptr;
    uint32_t value = 0;
    // The type decides how argument 3 is read, so it has to be known before the value is fetched.
    if (type == kBlockString) text = CheckString(L, 3, &length);
    else value = static_cast<uint32_t>(CheckInteger(L, 3));
    MemoryBlock* b = FindBlock(number);
    if (!b) return NotFoundError(kErrMemBlockNotFound, number);
    if (offset < 0) return kErrOffsetRange;
    if (int width = Width(type)) {
        if (!InBlock(b, offset, width)) return kErrOffsetRange;
        StoreBigEndian(b->data + offset, width, value);
        return 0;
    }
    if (type != kBlockString) return kErrWrongUsage;
    // One byte more than the text is needed for the closing zero: "abc" at offset 0 needs a block
    // of at least 4 bytes.
    if (!InBlock(b, offset, int64_t(length) + 1)) return kErrOffsetRange;
    std::memcpy(b->data + offset, text, length);
    b->data[offset + int64_t(length)] = 0;
    return 0;
}

}  // namespace kal
