// The fuzz targets' common part: the input as a file of the file layer,
// opened as an audio source and read to its end the way LoadSample and a
// streamer read it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/file_layer.h"
#include "runtime/memory.h"
#include "sound/audio_source.h"
#include "sound/sample_pcm.h"

namespace kal::fuzz {

// A file-layer handle over a copy of the bytes; FileClose frees both.
inline FileHandle* OpenBytes(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& keep) {
    keep = bytes;
    if (keep.empty()) keep.push_back(0);
    auto* h = static_cast<FileHandle*>(AllocZeroed(sizeof(FileHandle)));
    if (!h) return nullptr;
    h->stream = fmemopen(keep.data(), bytes.empty() ? 1 : bytes.size(), "rb");
    h->size = static_cast<int32_t>(bytes.size());
    if (!h->stream) {
        FreeMem(h);
        return nullptr;
    }
    return h;
}

// Reads every frame (at most a few million), converting them as the
// sample loader does, and seeks back and forth once.
inline void Drain(AudioSource& s) {
    if (s.bytesPerFrame <= 0 || s.bytesPerFrame > 4) return;
    std::vector<uint8_t> raw(4096 * static_cast<size_t>(s.bytesPerFrame));
    std::vector<int16_t> pcm(4096 * 2);
    uint32_t total = 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 1000; ++i) {
            bool ended = false;
            uint32_t got = ReadFrames(s, raw.data(), 4096, &ended);
            WidenToPcm16(raw.data(), s.bits, static_cast<size_t>(got) * s.channels, pcm.data());
            total += got;
            if (ended || got == 0) break;
        }
        SetAudioPosition(s, total / 2);
    }
}

inline void OpenAndDrain(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> keep;
    FileHandle* h = OpenBytes(bytes, keep);
    if (!h) return;
    std::unique_ptr<AudioSource> s;
    if (OpenAudioSourceFrom(h, false, &s) == kOk) Drain(*s);
}

}  // namespace kal::fuzz
