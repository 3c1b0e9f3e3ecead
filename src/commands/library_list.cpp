// The player's library registry. A library's file defines its command and
// constant tables and open routine; until then its entry points at the
// empty tables here.
#include "commands/library_list.h"

#include <strings.h>

#include "commands/registration.h"
#include "platform/display_library.h"

namespace kal {

namespace {

constexpr CommandEntry kNoCommands[] = {{nullptr, nullptr}};
constexpr ConstantEntry kNoConstants[] = {{nullptr, nullptr, 0}};

constexpr LibraryDescriptor kLibraries[kPlayerLibraryCount] = {
    {"string", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"math", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"graphics", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"draw", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"moveobject", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"dos", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"event", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"system", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"layers", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"text", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"anim", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"display", OpenStandardLibrary, kDisplayCommands, kNoConstants},
    {"sound", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"brush", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"bgpic", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"transitionfx", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"sprite", OpenStandardLibrary, kNoCommands, kNoConstants},
    {"memblock", OpenStandardLibrary, kNoCommands, kNoConstants},
};

}  // namespace

const LibraryDescriptor* PlayerLibraries() { return kLibraries; }

ErrorCode OpenStandardLibrary(ScriptState* L, const LibraryDescriptor& library) {
    OpenLibrary(L, library.commands);
    RegisterCommandTable(library.commands, library.name);
    if (library.constants && library.constants[0].name) RegisterConstants(L, library.constants);
    return 0;
}

ErrorCode OpenPlayerLibraries(ScriptState* L) {
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) {
        const LibraryDescriptor& lib = kLibraries[i];
        ErrorCode code = lib.open(L, lib);
        SetTop(L, 0);
        if (code != 0) return code;
    }
    return 0;
}

bool LookupPlayerConstant(const char* name, double* value) {
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) {
        for (const ConstantEntry* e = kLibraries[i].constants; e && e->name; ++e) {
            if (strcasecmp(e->name, name) == 0) {
                *value = e->number;
                return true;
            }
        }
    }
    return false;
}

}  // namespace kal
