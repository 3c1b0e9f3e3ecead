// The named constants of the player's command libraries (#CENTER,
// #FILLCOLOR, #MODE_READ ...) as plain tables. Each library registers its
// table in the machine when it opens; the compiler resolves a script's
// #NAME from the same tables, so both always agree on names and values.
#pragma once

#include <cstddef>

namespace kal {

// {name without '#' ("MODE_READ"), string value or null, number value};
// a table ends with a null name.
struct ConstantEntry {
    const char* name;
    const char* text;
    double number;
};

// The empty table of the libraries without constants.
extern const ConstantEntry kNoConstants[];
extern const ConstantEntry kMathConstants[];
extern const ConstantEntry kGraphicsConstants[];
extern const ConstantEntry kDrawConstants[];
extern const ConstantEntry kMoveObjectConstants[];
extern const ConstantEntry kDosConstants[];
extern const ConstantEntry kEventConstants[];
extern const ConstantEntry kSystemConstants[];
extern const ConstantEntry kTextConstants[];
extern const ConstantEntry kSoundConstants[];
extern const ConstantEntry kBrushConstants[];
extern const ConstantEntry kTransitionFXConstants[];

struct LibraryConstants {
    const char* library;  // the library's name ("graphics")
    const ConstantEntry* constants;
};
// Every library's table, in the libraries' opening order.
inline constexpr size_t kLibraryConstantsCount = 18;
const LibraryConstants* PlayerConstantTables();

// Case-insensitive lookup of a constant (name without '#') in every
// library's table; false when no library has it.
bool LookupPlayerConstant(const char* name, double* value);

}  // namespace kal
