// The handlers of the dos library's commands.
#pragma once

#include "vm/api.h"

namespace kal {

// File handles (dos_handle_commands.cpp)
int OpenFileCommand(ScriptState* L);
int CloseFileCommand(ScriptState* L);
int EofCommand(ScriptState* L);
int FilePosCommand(ScriptState* L);
int FileLengthCommand(ScriptState* L);
int SeekCommand(ScriptState* L);
int FlushFileCommand(ScriptState* L);
int SetIOModeCommand(ScriptState* L);

// Reading (dos_read_commands.cpp)
int ReadChrCommand(ScriptState* L);
int ReadShortCommand(ScriptState* L);
int ReadIntCommand(ScriptState* L);
int ReadFloatCommand(ScriptState* L);
int ReadLineCommand(ScriptState* L);
int ReadStringCommand(ScriptState* L);

// Writing (dos_write_commands.cpp)
int WriteChrCommand(ScriptState* L);
int WriteShortCommand(ScriptState* L);
int WriteIntCommand(ScriptState* L);
int WriteFloatCommand(ScriptState* L);
int WriteLineCommand(ScriptState* L);
int WriteStringCommand(ScriptState* L);

// Path names and single paths (dos_path_commands.cpp)
int ExistsCommand(ScriptState* L);
int FileSizeCommand(ScriptState* L);
int IsDirectoryCommand(ScriptState* L);
int FilePartCommand(ScriptState* L);
int PathPartCommand(ScriptState* L);
int FullPathCommand(ScriptState* L);
int MakeDirectoryCommand(ScriptState* L);
int ChangeDirectoryCommand(ScriptState* L);
int RenameCommand(ScriptState* L);
int CRC32Command(ScriptState* L);
int MatchPatternCommand(ScriptState* L);

// Listings and attributes (dos_directory_commands.cpp, dos_attribute_commands.cpp)
int ReadDirectoryCommand(ScriptState* L);
int GetFileAttributesCommand(ScriptState* L);
int SetFileAttributesCommand(ScriptState* L);

// Deleting and copying (dos_delete_command.cpp, dos_copy_command.cpp)
int DeleteFileCommand(ScriptState* L);
int CopyFileCommand(ScriptState* L);

// Programs, temporary names and volumes (dos_system_commands.cpp)
int ExecuteCommand(ScriptState* L);
int RunCommand(ScriptState* L);
int GetTempFileNameCommand(ScriptState* L);
int GetVolumeNameCommand(ScriptState* L);
int GetVolumeInfoCommand(ScriptState* L);

}  // namespace kal
