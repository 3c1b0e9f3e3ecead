/*
 * Opens a library by making its commands globals, listing its table and registering its constants.
 */
#include "commands/library_list.h"

#include "commands/registration.h"

namespace kal {

ErrorCode OpenStandardLibrary(ScriptState* L, const LibraryDescriptor& library) {
    OpenLibrary(L, library.commands);
    RegisterCommandTable(library.commands, library.name);
    // An empty constant table is skipped.
    if (library.constants && library.constants[0].name) RegisterConstants(L, library.constants);
    return 0;
}

}  // namespace kal
