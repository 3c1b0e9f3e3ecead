// The handlers of the memblock library's commands.
#pragma once

#include "vm/api.h"

namespace kal {

int AllocMemCommand(ScriptState* L);  // memblock_alloc_commands.cpp
int FreeMemCommand(ScriptState* L);
int PeekCommand(ScriptState* L);  // memblock_access_commands.cpp
int PokeCommand(ScriptState* L);
int FillMemCommand(ScriptState* L);  // memblock_fill_commands.cpp
int CopyMemCommand(ScriptState* L);
int ReadMemCommand(ScriptState* L);  // memblock_file_commands.cpp
int WriteMemCommand(ScriptState* L);
int DumpMemCommand(ScriptState* L);  // memblock_dump_command.cpp

}  // namespace kal
