// Writes 16-bit stereo PCM as a RIFF WAVE file while it is produced; the
// header's sizes are filled in when the file is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kal {

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { Close(); }

    // False when the file cannot be created.
    bool Open(const std::string& path, int rate, int channels);
    bool IsOpen() const { return file_ != nullptr; }
    // frames interleaved frames; null writes silence.
    void Write(const int16_t* frames, int64_t count);
    // True once a write to the open file failed (a full disk, a broken
    // pipe); the sizes in the header are no longer right.
    bool Failed() const { return file_ && std::ferror(file_); }
    void Close();

private:
    std::FILE* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 2;
    uint64_t dataBytes_ = 0;
};

}  // namespace kal
