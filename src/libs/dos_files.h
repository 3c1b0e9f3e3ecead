// The DOS library's open files: numbered DosFile records in opening order,
// byte transfers that keep each record's position and length, and the
// temporary files deleted when the player ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "libs/dos_errors.h"
#include "runtime/error_codes.h"
#include "runtime/file_layer.h"
#include "vm/api.h"

namespace kal {

enum DosAccess : int { kDosReadOnly = 0, kDosWriteOnly = 1, kDosReadWrite = 2 };

struct DosFile {
    DosFile* next = nullptr;
    int id = 0;
    int mode = kDosReadOnly;
    uint32_t position = 0;  // kept here, advanced by every transfer
    uint32_t length = 0;    // measured at opening, raised by writes past it
    FileHandle* handle = nullptr;
};

// Appends the record (a record with the same number is closed first).
void AddDosFile(DosFile* file);
// The record of number, or null.
DosFile* FindDosFile(int number);
// The record whose number is argument n (TruncatedArg), or null.
DosFile* FileArgument(ScriptState* L, int n);
// The report of a missing file argument n: kErrFileHandleNotFound naming
// its number.
ErrorCode FileArgumentNotFound(ScriptState* L, int n);
// Closes and forgets the record; false when there is none.
bool CloseDosFile(int number);

// kErrWriteOnlyFile for a write-only record, else 0.
ErrorCode CheckReadable(const DosFile* f);
// kErrReadOnlyFile for a read-only record, else 0.
ErrorCode CheckWritable(const DosFile* f);
// Whether n more bytes lie between the position and the length.
bool CanRead(const DosFile* f, uint64_t n);

// Transfers through the file layer; the position advances by the bytes
// transferred and a write past the length raises it. Return the count.
size_t DosRead(DosFile* f, void* buffer, size_t n);
int DosReadByte(DosFile* f);  // 0..255, or -1
size_t DosWrite(DosFile* f, const void* buffer, size_t n);
// Positions the file (position <= length).
void DosSeek(DosFile* f, uint32_t position);

// Whether a handle the file layer opened is a directory (a plain stream
// opens one for reading without complaint).
bool IsDirectoryHandle(const FileHandle* h);

// Names from GetTempFileName, deleted by ReleaseDosFiles.
void RegisterTempFile(const std::string& path);

// Shutdown: closes every open file, then deletes the temporary files.
void ReleaseDosFiles();

}  // namespace kal
