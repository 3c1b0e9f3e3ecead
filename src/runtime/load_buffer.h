// Reading a whole plain file into memory: the toolchain's inputs, the
// player's own command line, test data and fuzz corpora come in through
// here. Names are plain paths (no "PROGDIR:" or chunk names; those are the
// file layer's). Only plain files are read, so a directory, a pipe or a
// device can never block or feed a read without end, and a file larger
// than the limit is refused instead of filling the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

inline constexpr size_t kLoadBufferLimit = size_t{1} << 30;  // 1 GiB

enum class LoadError { None, CannotOpen, NotPlainFile, TooLarge, ReadFailed };

struct LoadedBuffer {
    std::vector<uint8_t> bytes;
    LoadError error = LoadError::None;
    std::string message;  // "cannot read <path>: <reason>" on failure
    std::string reason;   // the reason alone ("not a plain file", ...)

    bool ok() const { return error == LoadError::None; }
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

// The whole file at path, at most limit bytes; on failure no bytes and the
// reason.
LoadedBuffer LoadBuffer(const std::string& path, size_t limit = kLoadBufferLimit);

}  // namespace kal
