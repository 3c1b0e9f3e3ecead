/*
 * Holds the registry of numbered open files and the list of temporary names in function-local
 * statics, which ReleaseDosFiles empties. Transfers go through the file layer and then advance the
 * record's own position by the count really moved, so position and length can be compared without
 * asking the system.
 */
#include "libs/dos_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "libs/truncated_args.h"
#include "runtime/object_registry.h"

namespace kal {
namespace {

// The record owns its handle. Both the registry and CloseDosFile end a record through this
// function.
void ReleaseDosFile(DosFile* f) {
    if (f->handle) FileClose(f->handle);
    delete f;
}

ObjectRegistry<DosFile>& Files() {
    static ObjectRegistry<DosFile> files(kErrFileHandleNotFound, ReleaseDosFile);
    return files;
}

std::vector<std::string>& TempFiles() {
    static std::vector<std::string> names;
    return names;
}

void KeepLength(DosFile* f) {
    // With length 10 and position 8, a write of 5 bytes moves both to 13; overwriting 4 bytes at
    // the start leaves the length at 10.
    if (f->position > f->length) f->length = f->position;
}

}  // namespace

void AddDosFile(DosFile* file) { Files().Add(file); }
DosFile* FindDosFile(int number) { return Files().Find(number); }

DosFile* FileArgument(ScriptState* L, int n) { return FindDosFile(TruncatedArg(L, n)); }

ErrorCode FileArgumentNotFound(ScriptState* L, int n) {
    return NotFoundError(kErrFileHandleNotFound, TruncatedArg(L, n));
}

bool CloseDosFile(int number) {
    DosFile* f = Files().Unlink(number);
    if (!f) return false;
    ReleaseDosFile(f);
    return true;
}

ErrorCode CheckReadable(const DosFile* f) { return f->mode == kDosWriteOnly ? kErrWriteOnlyFile : kOk; }
ErrorCode CheckWritable(const DosFile* f) { return f->mode == kDosReadOnly ? kErrReadOnlyFile : kOk; }

// The sum is taken in 64 bits: in 32 bits 4294967290 + 10 would wrap to 4 and pass the test.
bool CanRead(const DosFile* f, uint64_t n) { return uint64_t(f->position) + n <= f->length; }

size_t DosRead(DosFile* f, void* buffer, size_t n) {
    size_t got = FileRead(f->handle, buffer, n);
    f->position += static_cast<uint32_t>(got);
    return got;
}

int DosReadByte(DosFile* f) {
    int c = FileReadByte(f->handle);
    // A result of -1 moved no byte, so the position stays.
    if (c >= 0) ++f->position;
    return c;
}

size_t DosWrite(DosFile* f, const void* buffer, size_t n) {
    size_t put = FileWrite(f->handle, buffer, n);
    f->position += static_cast<uint32_t>(put);
    KeepLength(f);
    return put;
}

void DosSeek(DosFile* f, uint32_t position) {
    FileSeek(f->handle, position, kSeekStart);
    f->position = position;
}

bool IsDirectoryHandle(const FileHandle* h) {
    struct stat st;
    return !h->isChunk && ::fstat(fileno(h->stream), &st) == 0 && S_ISDIR(st.st_mode);
}

void RegisterTempFile(const std::string& path) { TempFiles().push_back(path); }

void ReleaseDosFiles() {
    Files().ReleaseAll();
    for (const std::string& name : TempFiles()) ::unlink(name.c_str());
    TempFiles().clear();
}

}  // namespace kal
