// AllocMem and FreeMem.
#include "commands/args.h"
#include "libs/memblock_blocks.h"
#include "libs/memblock_commands.h"
#include "libs/truncated_args.h"

namespace kal {

// A failing allocation leaves an earlier block of that number as it was.
int AllocMemCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int number = TruncatedArg(L, 1);
    int32_t size = TruncatedArg(L, 2);
    return AllocateBlock(number, size) ? 0 : kErrOutOfMemory;
}

int FreeMemCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int number = TruncatedArg(L, 1);
    if (!FreeBlock(number)) return kErrBlockNotFound;
    return 0;
}

}  // namespace kal
