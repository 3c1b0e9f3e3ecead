// DumpMem: a hexadecimal dump of a block on standard output.
#include <cstdio>

#include "commands/args.h"
#include "libs/memblock_blocks.h"
#include "libs/memblock_commands.h"
#include "libs/truncated_args.h"
#include "runtime/error_state.h"

namespace kal {

// 16 bytes a line: "%.8x: " offset, "%.2x " bytes (three spaces for each
// byte a short last line lacks), then the bytes as characters ('.' for
// anything but visible characters and the space).
int DumpMemCommand(ScriptState* L) {
    CheckArgs(L, 1, 3);
    int number = TruncatedArg(L, 1);
    int32_t count = OptTruncatedArg(L, 2, 0);
    int32_t offset = OptTruncatedArg(L, 3, 0);
    MemoryBlock* b = FindBlock(number);
    if (!b) return NotFoundError(kErrMemBlockNotFound, number);
    if (offset < 0) return kErrWrongUsage;
    // No count: the whole block, which therefore fits only from offset 0.
    if (count <= 0) count = b->size;
    if (!InBlock(b, offset, count)) return kErrOffsetRange;
    for (int32_t line = 0; line < count; line += 16) {
        int32_t n = count - line < 16 ? count - line : 16;
        const unsigned char* p = b->data + offset + line;
        std::printf("%.8x: ", unsigned(offset + line));
        for (int32_t i = 0; i < 16; ++i) {
            if (i < n) std::printf("%.2x ", p[i]);
            else std::fputs("   ", stdout);
        }
        for (int32_t i = 0; i < n; ++i) std::putchar(p[i] >= 0x20 && p[i] < 0x7F ? p[i] : '.');
        std::putchar('\n');
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace kal
