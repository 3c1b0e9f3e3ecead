// The chunk walk shared by the IFF and RIFF sound parsers: 4-byte names,
// 32-bit sizes (big-endian in IFF, little-endian in RIFF), odd sizes
// followed by one pad byte.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/file_layer.h"

namespace kal {

struct ChunkHeader {
    char name[4] = {0, 0, 0, 0};
    uint32_t size = 0;
    bool Is(const char* id) const { return std::memcmp(name, id, 4) == 0; }
};

enum class ByteOrder { Big, Little };

inline uint32_t ReadU32(FileHandle* f, ByteOrder order, bool* ok) {
    uint8_t b[4];
    if (FileRead(f, b, 4) != 4) {
        *ok = false;
        return 0;
    }
    if (order == ByteOrder::Big) return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    return uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
}

inline uint32_t ReadU16(FileHandle* f, ByteOrder order, bool* ok) {
    uint8_t b[2];
    if (FileRead(f, b, 2) != 2) {
        *ok = false;
        return 0;
    }
    return order == ByteOrder::Big ? uint32_t{b[0]} << 8 | b[1] : uint32_t{b[1]} << 8 | b[0];
}

// The next chunk's name and size; false at the end of the file.
inline bool ReadChunkHeader(FileHandle* f, ByteOrder order, ChunkHeader* chunk) {
    if (FileRead(f, chunk->name, 4) != 4) return false;
    bool ok = true;
    chunk->size = ReadU32(f, order, &ok);
    return ok;
}

// Skips the rest of a chunk whose first `used` bytes were read; false when
// the chunk runs past the end of the file.
inline bool SkipChunkRest(FileHandle* f, const ChunkHeader& chunk, uint32_t used) {
    int64_t rest = int64_t{chunk.size} - used + (chunk.size & 1);
    if (rest <= 0) return true;
    int64_t target = int64_t{f->position} + rest;
    if (f->size >= 0 && target > f->size) return false;
    FileSeek(f, target, kSeekStart);
    return true;
}

// True when every chunk of a RIFF or IFF file from offset 12 up to its
// sound data ("data", "BODY", "SSND") lies within the file, and so do the
// parts of every RIFF "LIST" chunk. Files that fail this are malformed; they
// are not handed to the stream decoder, whose chunk walk does not always
// stop on sizes like these.
bool ChunksFitTheFile(FileHandle* f, ByteOrder order);

}  // namespace kal
