// AllocMem and FreeMem.
#include "commands/args.h"
#include "libs/memblock_blocks.h"
#include "libs/memblock_commands.h"
#include "libs/truncated_args.h"
#include "runtime/error_state.h"

namespace kal {

// A block with that number is freed first, also when the new one cannot
// be had.
int AllocMemCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int number = TruncatedArg(L, 1);
    int32_t size = TruncatedArg(L, 2);
    FreeBlock(number);
    return AllocateBlock(number, size) ? 0 : kErrOutOfMemory;
}

int FreeMemCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int number = TruncatedArg(L, 1);
    if (!FreeBlock(number)) return NotFoundError(kErrMemBlockNotFound, number);
    return 0;
}

}  // namespace kal
