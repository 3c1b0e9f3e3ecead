// The dos library: its command table, constants and open routine.
#include "commands/library_list.h"
#include "libs/dos_commands.h"
#include "libs/dos_files.h"
#include "runtime/release_stages.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"OpenFile", OpenFileCommand},
    {"CloseFile", CloseFileCommand},
    {"Eof", EofCommand},
    {"FilePos", FilePosCommand},
    {"FileLength", FileLengthCommand},
    {"Seek", SeekCommand},
    {"FlushFile", FlushFileCommand},
    {"SetIOMode", SetIOModeCommand},
    {"ReadChr", ReadChrCommand},
    {"ReadShort", ReadShortCommand},
    {"ReadInt", ReadIntCommand},
    {"ReadFloat", ReadFloatCommand},
    {"ReadLine", ReadLineCommand},
    {"ReadString", ReadStringCommand},
    {"WriteChr", WriteChrCommand},
    {"WriteShort", WriteShortCommand},
    {"WriteInt", WriteIntCommand},
    {"WriteFloat", WriteFloatCommand},
    {"WriteLine", WriteLineCommand},
    {"WriteString", WriteStringCommand},
    {"Exists", ExistsCommand},
    {"FileSize", FileSizeCommand},
    {"IsDirectory", IsDirectoryCommand},
    {"FilePart", FilePartCommand},
    {"PathPart", PathPartCommand},
    {"FullPath", FullPathCommand},
    {"MakeDirectory", MakeDirectoryCommand},
    {"ChangeDirectory", ChangeDirectoryCommand},
    {"ReadDirectory", ReadDirectoryCommand},
    {"GetFileAttributes", GetFileAttributesCommand},
    {"SetFileAttributes", SetFileAttributesCommand},
    {"Rename", RenameCommand},
    {"DeleteFile", DeleteFileCommand},
    {"CopyFile", CopyFileCommand},
    {"CRC32", CRC32Command},
    {"Execute", ExecuteCommand},
    {"Run", RunCommand},
    {"GetTempFileName", GetTempFileNameCommand},
    {"GetVolumeName", GetVolumeNameCommand},
    {"GetVolumeInfo", GetVolumeInfoCommand},
    {"MatchPattern", MatchPatternCommand},
    {nullptr, nullptr},
};

constexpr ConstantEntry kConstants[] = {
    {"MODE_READ", nullptr, 1005},
    {"MODE_WRITE", nullptr, 1006},
    {"MODE_READWRITE", nullptr, 1004},
    {"EOF", nullptr, -1},
    {"FREESPACE", nullptr, 1},
    {"USEDSPACE", nullptr, 0},
    {"COPYFILE_STATUS", nullptr, 0},
    {"COPYFILE_OVERWRITE", nullptr, 1},
    {"COPYFILE_UNPROTECT", nullptr, 2},
    {"DELETEFILE_STATUS", nullptr, 0},
    {"DELETEFILE_UNPROTECT", nullptr, 1},
    {"IO_BUFFERED", nullptr, 0},
    {"IO_UNBUFFERED", nullptr, 1},
    {"DOSTYPE_FILE", nullptr, 0},
    {"DOSTYPE_DIRECTORY", nullptr, 1},
    {"FILEATTR_NORMAL", nullptr, 65536},
    {"FILEATTR_READ_USR", nullptr, 1},
    {"FILEATTR_WRITE_USR", nullptr, 2},
    {"FILEATTR_DELETE_USR", nullptr, 4},
    {"FILEATTR_EXECUTE_USR", nullptr, 8},
    {"FILEATTR_PURE", nullptr, 16},
    {"FILEATTR_ARCHIVE", nullptr, 32},
    {"FILEATTR_SCRIPT", nullptr, 64},
    {"FILEATTR_HIDDEN", nullptr, 128},
    {"FILEATTR_SYSTEM", nullptr, 256},
    {"FILEATTR_READ_GRP", nullptr, 512},
    {"FILEATTR_WRITE_GRP", nullptr, 1024},
    {"FILEATTR_EXECUTE_GRP", nullptr, 2048},
    {"FILEATTR_READ_OTH", nullptr, 4096},
    {"FILEATTR_WRITE_OTH", nullptr, 8192},
    {"FILEATTR_EXECUTE_OTH", nullptr, 16384},
    {"FILEATTR_READONLY", nullptr, 32768},
    {nullptr, nullptr, 0},
};

// Open files are closed and temporary files deleted at shutdown.
ErrorCode OpenDosLibrary(ScriptState* L, const LibraryDescriptor& library) {
    RegisterRelease(ReleaseStage::Files, ReleaseDosFiles);
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kDosLibrary = {"dos", OpenDosLibrary, kCommands, kConstants};

}  // namespace kal
