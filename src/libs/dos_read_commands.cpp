// Reading bytes, big-endian numbers, lines and strings from numbered files.
#include <cstring>
#include <memory>
#include <string>

#include "commands/args.h"
#include "libs/dos_commands.h"
#include "libs/dos_files.h"
#include "libs/truncated_args.h"
#include "runtime/memory.h"

namespace kal {
namespace {

// Reads exactly n bytes: kErrWriteOnlyFile on a write-only file, kErrReadPastEnd when fewer than n
// remain before the length (nothing is read then), kErrShortRead when the file
// delivered fewer.
ErrorCode ReadExactly(DosFile* f, unsigned char* buffer, size_t n) {
    if (ErrorCode code = CheckReadable(f)) return code;
    if (!CanRead(f, n)) return kErrReadPastEnd;
    if (DosRead(f, buffer, n) != n) return kErrShortRead;
    return 0;
}

uint64_t BigEndian(const unsigned char* b, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | b[i];
    return v;
}

// Reads an n-byte big-endian value of the file in argument 1.
int ReadUnsigned(ScriptState* L, size_t n, uint64_t* value) {
    CheckArgs(L, 1, 1);
    DosFile* f = FileArgument(L, 1);
    if (!f) return FileArgumentNotFound(L, 1);
    unsigned char b[8];
    if (ErrorCode code = ReadExactly(f, b, n)) return code;
    *value = BigEndian(b, n);
    return 0;
}

}  // namespace

int ReadChrCommand(ScriptState* L) {
    uint64_t v;
    if (ErrorCode code = ReadUnsigned(L, 1, &v)) return code;
    PushNumber(L, double(v));
    return 1;
}

int ReadShortCommand(ScriptState* L) {
    uint64_t v;
    if (ErrorCode code = ReadUnsigned(L, 2, &v)) return code;
    PushNumber(L, double(v));
    return 1;
}

int ReadIntCommand(ScriptState* L) {
    uint64_t v;
    if (ErrorCode code = ReadUnsigned(L, 4, &v)) return code;
    PushNumber(L, double(static_cast<int32_t>(static_cast<uint32_t>(v))));
    return 1;
}

int ReadFloatCommand(ScriptState* L) {
    uint64_t v;
    if (ErrorCode code = ReadUnsigned(L, 8, &v)) return code;
    double d;
    std::memcpy(&d, &v, sizeof d);
    PushNumber(L, d);
    return 1;
}

// Bytes up to a line feed (read, not kept) or the length; a carriage
// return stays in the line. An empty line is one zero byte.
int ReadLineCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    DosFile* f = FileArgument(L, 1);
    if (!f) return FileArgumentNotFound(L, 1);
    if (ErrorCode code = CheckReadable(f)) return code;
    if (f->position >= f->length) return kErrReadPastEnd;
    std::string line;
    while (f->position < f->length) {
        int c = DosReadByte(f);
        if (c < 0 || c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (line.empty()) PushLString(L, "", 1);
    else PushLString(L, line.data(), line.size());
    return 1;
}

int ReadStringCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    DosFile* f = FileArgument(L, 1);
    int32_t n = TruncatedArg(L, 2);
    if (!f) return FileArgumentNotFound(L, 1);
    if (ErrorCode code = CheckReadable(f)) return code;
    // A negative count finds no buffer; a zero count reads nothing.
    if (n < 0) return kErrOutOfMemory;
    if (n == 0) {
        PushLString(L, "", 0);
        return 1;
    }
    if (!CanRead(f, uint64_t(n))) return kErrReadPastEnd;
    std::unique_ptr<unsigned char, void (*)(void*)> buffer(static_cast<unsigned char*>(AllocRaw(size_t(n))), FreeMem);
    if (!buffer) return kErrOutOfMemory;
    if (DosRead(f, buffer.get(), size_t(n)) != size_t(n)) return kErrShortRead;
    PushLString(L, reinterpret_cast<const char*>(buffer.get()), size_t(n));
    return 1;
}

}  // namespace kal
