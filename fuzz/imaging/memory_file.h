// A read-only file-layer handle over a block of memory, for the decoder
// fuzz targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/file_layer.h"

namespace kal::fuzz {

class MemoryFile {
public:
    // size must not be 0.
    MemoryFile(const uint8_t* data, size_t size) : bytes_(data, data + size) {
        handle_.stream = fmemopen(bytes_.data(), size, "rb");
        handle_.size = static_cast<int32_t>(size);
    }
    ~MemoryFile() {
        if (handle_.stream) std::fclose(handle_.stream);
    }
    FileHandle* handle() { return handle_.stream ? &handle_ : nullptr; }

private:
    std::vector<uint8_t> bytes_;
    FileHandle handle_;
};

}  // namespace kal::fuzz
