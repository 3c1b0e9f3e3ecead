// References: values kept in a table under integer keys handed out by a
// free list (key 0 holds its head; keys 1 and 2 are reserved), and the
// explicit list length of a table ("n" field or the weak side table).
#pragma once

#include "vm/api.h"

namespace kal {

// Pops the top value and stores it under a fresh key, which is returned;
// nil is not stored and gives -1.
int MakeReference(ScriptState* L, int tableIndex);
// Releases a key for reuse; keys below 0 are ignored.
void FreeReference(ScriptState* L, int tableIndex, int key);

// The numeric field "n" (>= 0), else the side-table entry, else the count
// of non-nil values at keys 1, 2, 3, ... before the first nil.
int GetListLength(ScriptState* L, int tableIndex);
// Writes "n" when the table has a numeric "n", else the side table.
void SetListLength(ScriptState* L, int tableIndex, int n);

}  // namespace kal
