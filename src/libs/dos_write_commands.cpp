// Writing bytes, big-endian numbers, lines and strings to numbered files.
#include <cstring>

#include "commands/args.h"
#include "libs/dos_commands.h"
#include "libs/dos_files.h"
#include "libs/truncated_args.h"

namespace kal {
namespace {

// f is the record of argument 1: kErrFileHandleNotFound without one,
// kErrReadOnlyFile for a read-only one, else 0.
ErrorCode Writable(ScriptState* L, const DosFile* f) { return f ? CheckWritable(f) : FileArgumentNotFound(L, 1); }

ErrorCode WriteAll(DosFile* f, const void* bytes, size_t n) {
    return DosWrite(f, bytes, n) == n ? 0 : kErrShortWrite;
}

// Writes the low n bytes of value, most significant first.
int WriteBigEndian(ScriptState* L, DosFile* f, size_t n, uint64_t value) {
    if (ErrorCode code = Writable(L, f)) return code;
    unsigned char b[8];
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(value >> (8 * (n - 1 - i)));
    return WriteAll(f, b, n);
}

// WriteChr, WriteShort, WriteInt: the value truncated to 32 bits.
int WriteInteger(ScriptState* L, size_t n) {
    CheckArgs(L, 2, 2);
    DosFile* f = FileArgument(L, 1);
    uint64_t v = static_cast<uint32_t>(CheckInteger(L, 2));
    return WriteBigEndian(L, f, n, v);
}

}  // namespace

int WriteChrCommand(ScriptState* L) { return WriteInteger(L, 1); }
int WriteShortCommand(ScriptState* L) { return WriteInteger(L, 2); }
int WriteIntCommand(ScriptState* L) { return WriteInteger(L, 4); }

int WriteFloatCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    DosFile* f = FileArgument(L, 1);
    double d = CheckNumber(L, 2);
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    return WriteBigEndian(L, f, 8, v);
}

// The text up to its first zero byte, then carriage return and line feed;
// short writes are not reported.
int WriteLineCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    DosFile* f = FileArgument(L, 1);
    const char* text = CheckString(L, 2);
    if (ErrorCode code = Writable(L, f)) return code;
    DosWrite(f, text, std::strlen(text));
    DosWrite(f, "\r\n", 2);
    return 0;
}

int WriteStringCommand(ScriptState* L) {
    CheckArgs(L, 3, 3);
    DosFile* f = FileArgument(L, 1);
    size_t length = 0;
    const char* text = CheckString(L, 2, &length);
    int32_t n = TruncatedArg(L, 3);
    if (ErrorCode code = Writable(L, f)) return code;
    if (n < 0 || size_t(n) > length) return kErrLengthExceedsString;
    return WriteAll(f, text, size_t(n));
}

}  // namespace kal
