/*
 * Streams 16-bit samples to a file behind a 44-byte WAVE header. Open writes the header with a
 * data size of 0 to reserve its place, Write appends samples and counts their bytes, and Close
 * goes back to the start and writes the header again with the final count. The file must therefore
 * be seekable for its sizes to come out right.
 */
#include "platform/wav_writer.h"

#include <cstring>
#include <vector>

namespace kal {

namespace {

// A RIFF size field cannot say more than this; longer recordings keep
// their data but the header names the largest size.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Header(uint8_t h[44], int rate, int channels, uint64_t dataBytes) {
    uint32_t data = static_cast<uint32_t>(dataBytes > kMaxDataBytes ? kMaxDataBytes : dataBytes);
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes plus the data.
    // The cap on data keeps the sum within 32 bits.
    PutU32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);
    PutU16(h + 22, static_cast<uint16_t>(channels));
    PutU32(h + 24, static_cast<uint32_t>(rate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400, with 4 bytes per frame in
    // the next field.
    PutU32(h + 28, static_cast<uint32_t>(rate * channels * 2));
    PutU16(h + 32, static_cast<uint16_t>(channels * 2));
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, data);
}

}  // namespace

bool WavWriter::Open(const std::string& path, int rate, int channels) {
    // Finishes a recording that is still open, so its header is completed before the handle is
    // replaced.
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    rate_ = rate;
    dataBytes_ = 0;
    uint8_t h[44];
    Header(h, rate, channels, 0);
    std::fwrite(h, 1, sizeof h, file_);
    return true;
}

void WavWriter::Write(const int16_t* frames, int64_t count) {
    if (!file_ || count <= 0) return;
    size_t samples = static_cast<size_t>(count) * static_cast<size_t>(channels_);
    if (frames) {
        // The file is little-endian like the machines this runs on.
        std::fwrite(frames, sizeof(int16_t), samples, file_);
    } else {
        static const std::vector<int16_t> zeros(8192, 0);
        while (samples > 0) {
            // Silence goes out in blocks from one shared buffer, whatever its length: 20000
            // samples are written as 8192, 8192 and 3616.
            size_t n = samples < zeros.size() ? samples : zeros.size();
            std::fwrite(zeros.data(), sizeof(int16_t), n, file_);
            samples -= n;
        }
    }
    dataBytes_ += static_cast<uint64_t>(count) * static_cast<uint64_t>(channels_) * 2;
}

void WavWriter::Close() {
    // Makes a second call harmless, which the destructor relies on after an explicit Close.
    if (!file_) return;
    uint8_t h[44];
    Header(h, rate_, channels_, dataBytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace kal
