// The bit rate of MPEG audio files, from the first frame header in the
// file's first 16 KB (after an ID3v2 tag).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/stream_decoder.h"

namespace kal {

namespace {

constexpr size_t kScanBytes = 16384;

// kbit/s by bit-rate index 1..14: MPEG-1 layers I, II, III; MPEG-2 and
// 2.5 layer I; MPEG-2 and 2.5 layers II and III.
constexpr int kBitRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// The bit rate a 4-byte frame header names, or 0 when it is none.
int HeaderBitRate(const uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = (h[1] >> 1) & 3;    // 3 layer I, 2 layer II, 1 layer III
    int index = h[2] >> 4;
    if (version == 1 || layer == 0 || index == 0 || index == 15 || ((h[2] >> 2) & 3) == 3) return 0;
    int table = version == 3 ? 3 - layer : layer == 3 ? 3 : 4;
    return kBitRates[table][index - 1];
}

// Bytes of an ID3v2 tag at the start, or 0.
size_t TagLength(const std::vector<uint8_t>& b) {
    if (b.size() < 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3') return 0;
    size_t size = size_t{b[6] & 0x7Fu} << 21 | size_t{b[7] & 0x7Fu} << 14 | size_t{b[8] & 0x7Fu} << 7 | (b[9] & 0x7Fu);
    return size + ((b[5] & 0x10) ? 20 : 10);
}

}  // namespace

int MpegBitRate(FileHandle* file) {
    std::vector<uint8_t> head(kScanBytes);
    FileSeek(file, 0, kSeekStart);
    head.resize(FileRead(file, head.data(), head.size()));
    size_t at = TagLength(head);
    if (at >= head.size()) {
        // A long tag: look at the 16 KB after it.
        FileSeek(file, static_cast<int64_t>(at), kSeekStart);
        head.assign(kScanBytes, 0);
        head.resize(FileRead(file, head.data(), head.size()));
        at = 0;
    }
    for (size_t i = at; i + 4 <= head.size(); ++i)
        if (int rate = HeaderBitRate(&head[i])) return rate;
    return 0;
}

}  // namespace kal
