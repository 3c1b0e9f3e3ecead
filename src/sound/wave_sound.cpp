// RIFF WAVE files with a 16-byte PCM "fmt " chunk of 8 or 16 bits per
// sample; any other WAVE goes to the stream decoder.
#include "sound/audio_source.h"
#include "sound/chunk_walk.h"

namespace kal {

namespace {

bool ReadFormat(AudioSource& s, const ChunkHeader& chunk) {
    if (chunk.size != 16) return false;
    FileHandle* f = s.file;
    bool ok = true;
    uint32_t tag = ReadU16(f, ByteOrder::Little, &ok);
    uint32_t channels = ReadU16(f, ByteOrder::Little, &ok);
    uint32_t rate = ReadU32(f, ByteOrder::Little, &ok);
    FileSeek(f, 6, kSeekCurrent);  // byte rate, block align
    uint32_t bits = ReadU16(f, ByteOrder::Little, &ok);
    if (!ok || tag != 1 || (bits != 8 && bits != 16) || rate > 0x7FFFFFFF) return false;
    // Two channels are stereo; any other count is read as mono.
    s.channels = channels == 2 ? 2 : 1;
    s.rate = static_cast<int>(rate);
    s.bits = static_cast<int>(bits);
    return true;
}

}  // namespace

bool ParseWave(AudioSource& s) {
    FileHandle* f = s.file;
    FileSeek(f, 12, kSeekStart);
    ChunkHeader chunk;
    while (ReadChunkHeader(f, ByteOrder::Little, &chunk)) {
        if (chunk.Is("data")) {
            if (s.rate == 0) return false;  // no "fmt " before the data
            s.bytesPerFrame = s.bits / 8 * s.channels;
            s.dataOffset = f->position;
            s.frameCount = ClampToFile(s, chunk.size) / static_cast<uint32_t>(s.bytesPerFrame);
            s.chunkSize = s.frameCount * static_cast<uint32_t>(s.bytesPerFrame);
            return true;
        }
        uint32_t used = 0;
        if (chunk.Is("fmt ")) {
            if (!ReadFormat(s, chunk)) return false;
            used = 16;
        }
        if (!SkipChunkRest(f, chunk, used)) return false;
    }
    return false;
}

uint32_t ReadWaveFrames(AudioSource& s, uint8_t* dest, uint32_t frames) {
    FileSeek(s.file, int64_t{s.dataOffset} + int64_t{s.position} * s.bytesPerFrame, kSeekStart);
    size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(s.bytesPerFrame);
    return static_cast<uint32_t>(FileRead(s.file, dest, bytes) / static_cast<size_t>(s.bytesPerFrame));
}

}  // namespace kal
