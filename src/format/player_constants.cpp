/*
 * Gathers the libraries' constant tables into one array and looks names up across all of them. The
 * array length is fixed by kLibraryConstantsCount, so adding a library means raising that count
 * too. A count above the listed entries would leave null table pointers, which the lookup would
 * dereference.
 */
#include "format/player_constants.h"

#include <strings.h>

namespace kal {

extern const ConstantEntry kNoConstants[] = {
    {nullptr, nullptr, 0},
};

namespace {

const LibraryConstants kTables[kLibraryConstantsCount] = {
    {"string", kNoConstants},
    {"math", kMathConstants},
    {"graphics", kGraphicsConstants},
    {"draw", kDrawConstants},
    {"moveobject", kMoveObjectConstants},
    {"dos", kDosConstants},
    {"event", kEventConstants},
    {"system", kSystemConstants},
    {"layers", kNoConstants},
    {"text", kTextConstants},
    {"anim", kNoConstants},
    {"display", kNoConstants},
    {"sound", kSoundConstants},
    {"brush", kBrushConstants},
    {"bgpic", kNoConstants},
    {"transitionfx", kTransitionFXConstants},
    {"sprite", kNoConstants},
    {"memblock", kNoConstants},
};

}  // namespace

const LibraryConstants* PlayerConstantTables() { return kTables; }

bool LookupPlayerConstant(const char* name, double* value) {
    // Tables are searched in array order and the first match wins, so a name present in two tables
    // yields the earlier one's number.
    for (const LibraryConstants& table : kTables) {
        for (const ConstantEntry* e = table.constants; e->name; ++e) {
            if (strcasecmp(e->name, name) == 0) {
                *value = e->number;
                return true;
            }
        }
    }
    return false;
}

}  // namespace kal
