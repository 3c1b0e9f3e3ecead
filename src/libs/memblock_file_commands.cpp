// ReadMem and WriteMem: transfers between a block and an open file of the
// dos library, at the file's position.
#include "commands/args.h"
#include "libs/dos_files.h"
#include "libs/memblock_blocks.h"
#include "libs/memblock_commands.h"
#include "libs/truncated_args.h"
#include "runtime/error_state.h"

namespace kal {
namespace {

struct Transfer {
    DosFile* file = nullptr;
    MemoryBlock* block = nullptr;
    int32_t count = 0;
    int32_t offset = 0;
};

// Reads the arguments (file, block, count, offset = 0). Returns -1 when
// count <= 0 (nothing to do), an error code, or 0 with t filled in.
int ReadTransfer(ScriptState* L, bool toBlock, Transfer* t) {
    CheckArgs(L, 3, 4);
    int fileNumber = TruncatedArg(L, 1);
    int blockNumber = TruncatedArg(L, 2);
    t->count = TruncatedArg(L, 3);
    t->offset = OptTruncatedArg(L, 4, 0);
    if (t->count <= 0) return -1;
    if (t->offset < 0) return kErrWrongUsage;
    t->file = FindDosFile(fileNumber);
    if (!t->file) return NotFoundError(kErrFileHandleNotFound, fileNumber);
    if (ErrorCode code = toBlock ? CheckReadable(t->file) : CheckWritable(t->file)) return code;
    t->block = FindBlock(blockNumber);
    if (!t->block) return NotFoundError(kErrMemBlockNotFound, blockNumber);
    if (!InBlock(t->block, t->offset, t->count)) return kErrOffsetRange;
    return 0;
}

}  // namespace

// Bytes that arrived before a short read stay in the block.
int ReadMemCommand(ScriptState* L) {
    Transfer t;
    int r = ReadTransfer(L, true, &t);
    if (r != 0) return r < 0 ? 0 : r;
    size_t got = DosRead(t.file, t.block->data + t.offset, size_t(t.count));
    return got == size_t(t.count) ? 0 : kErrShortRead;
}

int WriteMemCommand(ScriptState* L) {
    Transfer t;
    int r = ReadTransfer(L, false, &t);
    if (r != 0) return r < 0 ? 0 : r;
    size_t put = DosWrite(t.file, t.block->data + t.offset, size_t(t.count));
    return put == size_t(t.count) ? 0 : kErrShortWrite;
}

}  // namespace kal
