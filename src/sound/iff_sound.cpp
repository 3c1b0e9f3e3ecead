// IFF 8SVX (8-bit) and IFF 16SV (16-bit) sounds: a VHDR chunk first, an
// optional CHAN chunk (6 = stereo), then BODY: all left samples, then all
// right samples for stereo.
#include <utility>

#include "sound/audio_source.h"
#include "sound/chunk_walk.h"

namespace kal {

namespace {

// VHDR must be the first chunk, of 20 bytes; the rate and the compression
// byte are all the player takes from it.
bool ReadVoiceHeader(AudioSource& s) {
    FileHandle* f = s.file;
    FileSeek(f, 16, kSeekStart);
    bool ok = true;
    if (ReadU32(f, ByteOrder::Big, &ok) != 20 || !ok) return false;
    FileSeek(f, 12, kSeekCurrent);  // one-shot, repeat and cycle counts
    s.rate = static_cast<int>(ReadU16(f, ByteOrder::Big, &ok));
    FileSeek(f, 1, kSeekCurrent);  // octaves
    int compression = FileReadByte(f);
    FileSeek(f, 4, kSeekCurrent);  // volume
    if (!ok || compression < 0) return false;
    s.compression = compression;
    return compression == 0;
}

}  // namespace

bool ParseIffSound(AudioSource& s, bool sixteenBit) {
    if (!ReadVoiceHeader(s)) return false;
    FileHandle* f = s.file;
    bool stereo = false;
    ChunkHeader chunk;
    while (ReadChunkHeader(f, ByteOrder::Big, &chunk)) {
        if (chunk.Is("BODY")) {
            s.channels = stereo ? 2 : 1;
            s.bits = sixteenBit ? 16 : 8;
            s.bytesPerFrame = s.bits / 8 * s.channels;
            s.dataOffset = f->position;
            // Whole frames only: a stereo body holds two equal halves.
            uint32_t size = ClampToFile(s, chunk.size);
            s.frameCount = size / static_cast<uint32_t>(s.bytesPerFrame);
            s.chunkSize = s.frameCount * static_cast<uint32_t>(s.bytesPerFrame);
            return true;
        }
        uint32_t used = 0;
        if (chunk.Is("CHAN") && chunk.size >= 4) {
            bool ok = true;
            stereo = ReadU32(f, ByteOrder::Big, &ok) == 6;
            if (!ok) return false;
            used = 4;
        }
        if (!SkipChunkRest(f, chunk, used)) return false;
    }
    return false;
}

uint32_t ReadIffFrames(AudioSource& s, uint8_t* dest, uint32_t frames) {
    FileHandle* f = s.file;
    const uint32_t bytesPerSample = static_cast<uint32_t>(s.bits / 8);
    const uint32_t half = s.frameCount * bytesPerSample;  // one channel's samples
    const size_t bytes = static_cast<size_t>(frames) * bytesPerSample;
    uint32_t got = frames;
    if (s.channels == 1) {
        FileSeek(f, int64_t{s.dataOffset} + int64_t{s.position} * bytesPerSample, kSeekStart);
        got = static_cast<uint32_t>(FileRead(f, dest, bytes) / bytesPerSample);
    } else {
        if (s.scratch.size() < bytes) s.scratch.resize(bytes);
        for (uint32_t side = 0; side < 2; ++side) {
            FileSeek(f, int64_t{s.dataOffset} + int64_t{side} * half + int64_t{s.position} * bytesPerSample,
                     kSeekStart);
            uint32_t n = static_cast<uint32_t>(FileRead(f, s.scratch.data(), bytes) / bytesPerSample);
            if (n < got) got = n;
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t b = 0; b < bytesPerSample; ++b)
                    dest[(2 * i + side) * bytesPerSample + b] = s.scratch[i * bytesPerSample + b];
        }
    }
    // Signed samples to the device's forms: 8-bit unsigned, 16-bit
    // little-endian (the file's words are big-endian).
    const size_t samples = static_cast<size_t>(got) * static_cast<size_t>(s.channels);
    if (s.bits == 8) {
        for (size_t i = 0; i < samples; ++i) dest[i] = static_cast<uint8_t>(dest[i] - 128);
    } else {
        for (size_t i = 0; i < samples; ++i) std::swap(dest[2 * i], dest[2 * i + 1]);
    }
    return got;
}

}  // namespace kal
