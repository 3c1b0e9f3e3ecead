#include "sound/chunk_walk.h"

namespace kal {

namespace {

bool IsSoundData(const ChunkHeader& c) { return c.Is("data") || c.Is("BODY") || c.Is("SSND"); }

// The parts of a LIST chunk (after its 4-byte type) up to its end.
bool ListPartsFit(FileHandle* f, ByteOrder order, int64_t end) {
    FileSeek(f, 4, kSeekCurrent);
    while (int64_t{f->position} + 8 <= end) {
        ChunkHeader part;
        if (!ReadChunkHeader(f, order, &part)) return false;
        int64_t next = int64_t{f->position} + part.size + (part.size & 1);
        if (int64_t{f->position} + part.size > end) return false;
        FileSeek(f, next, kSeekStart);
    }
    return true;
}

}  // namespace

bool ChunksFitTheFile(FileHandle* f, ByteOrder order) {
    if (f->size < 12) return true;  // too short to walk: the decoder refuses it anyway
    const int64_t fileEnd = f->size;
    FileSeek(f, 12, kSeekStart);
    ChunkHeader chunk;
    while (int64_t{f->position} + 8 <= fileEnd && ReadChunkHeader(f, order, &chunk)) {
        if (IsSoundData(chunk)) break;
        int64_t start = f->position;
        int64_t end = start + chunk.size;
        if (end > fileEnd) return false;
        if (chunk.Is("LIST") && !ListPartsFit(f, order, end)) return false;
        FileSeek(f, end + (chunk.size & 1), kSeekStart);
    }
    FileSeek(f, 0, kSeekStart);
    return true;
}

}  // namespace kal
