// The memblock library: its command table and open routine (it has no constants).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "libs/memblock_blocks.h"
#include "libs/memblock_commands.h"
#include "runtime/release_stages.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"AllocMem", AllocMemCommand},
    {"FreeMem", FreeMemCommand},
    {"Peek", PeekCommand},
    {"Poke", PokeCommand},
    {"FillMem", FillMemCommand},
    {"CopyMem", CopyMemCommand},
    {"ReadMem", ReadMemCommand},
    {"WriteMem", WriteMemCommand},
    {"DumpMem", DumpMemCommand},
    {nullptr, nullptr},
};

// Blocks are freed at shutdown.
ErrorCode OpenMemBlockLibrary(ScriptState* L, const LibraryDescriptor& library) {
    RegisterRelease(ReleaseStage::MemoryBlocks, ReleaseMemoryBlocks);
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kMemBlockLibrary = {"memblock", OpenMemBlockLibrary, kCommands, kNoConstants};

}  // namespace kal
