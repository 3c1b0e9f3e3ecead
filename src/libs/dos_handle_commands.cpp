// Opening, closing and positioning numbered files.
#include <cmath>
#include <new>

#include "commands/args.h"
#include "libs/dos_commands.h"
#include "libs/dos_files.h"
#include "libs/dos_paths.h"
#include "libs/truncated_args.h"
#include "runtime/error_state.h"
#include "runtime/progress.h"

namespace kal {
namespace {

constexpr int kModeReadWrite = 1004;
constexpr int kModeRead = 1005;
constexpr int kModeWrite = 1006;

}  // namespace

int OpenFileCommand(ScriptState* L) {
    CheckArgs(L, 2, 3);
    int number = TruncatedArg(L, 1);
    size_t length = 0;
    const char* name = CheckString(L, 2, &length);
    int mode = OptTruncatedArg(L, 3, kModeRead);
    if (length == 0) return kErrWrongUsage;
    // From here on the number's earlier file is closed, even when the new open fails. An empty
    // name returns before this and leaves it open.
    CloseDosFile(number);
    ProgressBegin("Opening file %s", name);
    int layerMode, access;
    switch (mode) {
    case kModeReadWrite: layerMode = kFileUpdate, access = kDosReadWrite; break;
    case kModeRead: layerMode = kFileRead, access = kDosReadOnly; break;
    case kModeWrite: layerMode = kFileWrite, access = kDosWriteOnly; break;
    default: return kErrWrongUsage;
    }
    // Set ahead of the checks below, so that each kErrCannotReadFile return already has the name
    // as its text.
    SetErrorArgText(name);
    if (KindOfName(name) == NameKind::Pipe) return kErrCannotReadFile;
    FileHandle* h = FileOpen(name, layerMode);
    if (!h) return kErrCannotReadFile;
    if (IsDirectoryHandle(h)) {
        FileClose(h);
        return kErrCannotReadFile;
    }
    // The non-throwing new lets the failure path close the handle, which no record owns yet.
    auto* f = new (std::nothrow) DosFile;
    if (!f) {
        FileClose(h);
        return kErrOutOfMemory;
    }
    // The length is taken from the result of the second seek, which is read as the position held
    // before moving back. The file is left at its start, matching the record's initial position of
    // 0.
    FileSeek(h, 0, kSeekEnd);
    int64_t end = FileSeek(h, 0, kSeekStart);
    f->id = number;
    f->mode = access;
    f->length = static_cast<uint32_t>(end < 0 ? 0 : end);
    f->handle = h;
    AddDosFile(f);
    ProgressDone();
    return 0;
}

int CloseFileCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int number = TruncatedArg(L, 1);
    if (!CloseDosFile(number)) return NotFoundError(kErrFileHandleNotFound, number);
    return 0;
}

int EofCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    DosFile* f = FileArgument(L, 1);
    if (!f) return FileArgumentNotFound(L, 1);
    // An empty file is at its end as soon as it is opened, since 0 >= 0.
    PushNumber(L, f->position >= f->length ? 1 : 0);
    return 1;
}

int FilePosCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    DosFile* f = FileArgument(L, 1);
    if (!f) return FileArgumentNotFound(L, 1);
    PushNumber(L, f->position);
    return 1;
}

int FileLengthCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    DosFile* f = FileArgument(L, 1);
    if (!f) return FileArgumentNotFound(L, 1);
    PushNumber(L, f->length);
    return 1;
}

int SeekCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    DosFile* f = FileArgument(L, 1);
    // Read before the missing file is reported, so a wrong type in argument 2 comes first.
    // Fractions are cut towards zero: 3.9 seeks to 3, and -1.7 becomes -1, which stands for the
    // end.
    double target = std::trunc(CheckNumber(L, 2));
    if (!f) return FileArgumentNotFound(L, 1);
    if (target == -1) target = f->length;
    // Written as a negated range so that NaN, which fails every comparison, is refused too. With
    // length 10, a target of 10 is accepted and 11 or -2 is not.
    if (!(target >= 0 && target <= f->length)) return kErrInvalidSeek;
    DosSeek(f, static_cast<uint32_t>(target));
    return 0;
}

int FlushFileCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    DosFile* f = FileArgument(L, 1);
    if (!f) return FileArgumentNotFound(L, 1);
    FileFlush(f->handle);
    return 0;
}

// Both modes transfer through the same buffered file layer.
int SetIOModeCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int mode = TruncatedArg(L, 1);
    // The mode is checked but not stored.
    return mode == 0 || mode == 1 ? 0 : kErrWrongUsage;
}

}  // namespace kal
