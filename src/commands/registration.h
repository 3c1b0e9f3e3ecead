// Opening command libraries: commands become global functions under their
// lower-case names, constants go to the registry table "constants", labels
// to "labels".
#pragma once

#include "commands/command_list.h"

namespace kal {

// Every entry becomes a global function under the lower-cased name.
void OpenLibrary(ScriptState* L, const CommandEntry* table);
// registry.constants[lower-case name] = value (the table is created if absent).
void RegisterConstants(ScriptState* L, const ConstantEntry* table);

// Looks a constant up by name (any case, at most 127 characters); false when
// absent. Gives its text (null for numeric constants) and number.
bool FindConstant(ScriptState* L, const char* name, const char** text, double* number);
// The instruction index of a label (any case), or -1 when the label or the
// "labels" table is absent.
int FindLabel(ScriptState* L, const char* name);
// Replaces the "labels" table by a new empty one.
void ResetLabels(ScriptState* L);
// labels[lower-case name] = index (the table is created if absent).
void SetLabel(ScriptState* L, const char* name, int index);

}  // namespace kal
