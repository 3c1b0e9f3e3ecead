// The dos library: its command table and open routine (its constants
// are plain data in format/dos_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "libs/dos_commands.h"
#include "libs/dos_files.h"
#include "runtime/release_stages.h"

namespace kal {
namespace {

// Pairs each script name with the function that serves it. The array is handed on without a
// length, so the null pair marks its end and new commands go before it. The functions share one
// kind of return value: a count of pushed results, such as 1 from Eof, or an error code such as
// kErrWrongUsage.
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

// Open files are closed and temporary files deleted at shutdown.
ErrorCode OpenDosLibrary(ScriptState* L, const LibraryDescriptor& library) {
    // Registered before the library is opened, so the cleanup is in place whatever the opening
    // returns. ReleaseDosFiles needs no script state, and with nothing opened it just runs over
    // empty lists.
    RegisterRelease(ReleaseStage::Files, ReleaseDosFiles);
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const object at namespace scope is private to its source file by default; extern gives this
// one a name other files can link to.
extern const LibraryDescriptor kDosLibrary = {"dos", OpenDosLibrary, kCommands, kDosConstants};

}  // namespace kal
