#include "commands/command_list.h"

#include <strings.h>

#include <new>
#include <vector>

#include "vm/error_naming.h"

namespace kal {

namespace {

std::vector<CommandLibrary>& Libraries() {
    static std::vector<CommandLibrary> list;
    return list;
}

}  // namespace

void RegisterCommandTable(const CommandEntry* table, const char* libraryName) {
    // Error reports name a failing command as its library registered it.
    SetCommandNameResolver(LookupCommandName);
    try {
        Libraries().push_back({libraryName, table});
    } catch (const std::bad_alloc&) {
        // Left out of the list; the commands stay registered as globals.
    }
}

const char* LookupCommandName(const char* name) {
    if (!name) return nullptr;
    for (const CommandLibrary& lib : Libraries())
        for (const CommandEntry* e = lib.commands; e && e->name; ++e)
            if (strcasecmp(e->name, name) == 0) return e->name;
    return nullptr;
}

size_t CommandLibraryCount() { return Libraries().size(); }
CommandLibrary CommandLibraryAt(size_t index) { return Libraries().at(index); }

size_t CommandCount(const CommandEntry* table) {
    size_t n = 0;
    while (table && table[n].name) ++n;
    return n;
}

void ClearCommandLibraries() { Libraries().clear(); }

}  // namespace kal
