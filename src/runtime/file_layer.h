// Buffered file access for every loader and the DOS library.
//
// Names beginning "PROGDIR:" resolve against the directory of the running
// program. Names beginning ":::chunk<offset>:<size>[text]@<path>" open the
// byte range [offset, offset+size) of <path> for reading, which is how files
// linked into an applet are read; reads never run past the range, and a
// range that runs past the end of <path> is cut there.
//
// Names may use '/' or '\' as separators. A relative name that does not
// exist with its exact case is matched case-insensitively, component by
// component, and the match is used.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kal {

enum FileMode : int { kFileRead = 0, kFileWrite = 1, kFileUpdate = 2 };
enum FileWhence : int { kSeekCurrent = 0, kSeekStart = 1, kSeekEnd = 2 };

struct FileHandle {
    std::FILE* stream = nullptr;
    int isChunk = 0;
    uint32_t base = 0;      // file offset of the range's first byte
    int32_t size = 0;       // length of the range or file; -1 for files opened for writing
    uint32_t position = 0;  // current position relative to base
    int lastWasWrite = 0;
};

// Returns null on every failure; never sets an error code.
FileHandle* FileOpen(const char* name, int mode);
// Closes and frees; 1 on success, 0 if the close failed.
int FileClose(FileHandle* h);
// Returns the previous position.
int64_t FileSeek(FileHandle* h, int64_t offset, int whence);
size_t FileRead(FileHandle* h, void* buf, size_t n);
int FileReadByte(FileHandle* h);  // 0..255, or -1 at the end
size_t FileWrite(FileHandle* h, const void* buf, size_t n);
int FileWriteByte(FileHandle* h, int c);
void FileFlush(FileHandle* h);
bool FileAtEnd(FileHandle* h);
uint32_t ReadU32BE(FileHandle* h);
uint32_t ReadU16BE(FileHandle* h);

// Path helpers. FilePart: the text after the last '/' or '\' (the whole
// path when it has none or is shorter than 2 characters). PathPart: the
// offset that ends the directory part. AddPart: appends a separator to a
// non-empty dir that lacks one, then name; false when it does not fit.
const char* FilePart(const char* path);
size_t PathPart(const char* path);
bool AddPart(char* dir, const char* name, size_t capacity);

// Full path of the running program file.
const std::string& ProgramPath();
// Replaces the program path (tests).
void SetProgramPathForTesting(const std::string& path);
// The system's temporary directory ("T:" names map there), without a trailing '/'.
std::string TempDirectory();

// Turns an applet-style name into the path to use on this system: '\' becomes
// '/', "T:" maps to the temporary directory, and a relative name that does
// not exist with its exact case is matched case-insensitively.
std::string ResolveFileName(const std::string& name);

}  // namespace kal
