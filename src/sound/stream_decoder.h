// The stream decoder: every sound file that the built-in parsers do not
// read goes through libsndfile (FLAC, Ogg Vorbis, Opus, MP3, the WAVE
// kinds with other sample formats, AIFF, ...), reading through the file
// layer, so linked files inside an applet decode in place. Frames come out
// as 16-bit signed stereo or mono; files with more channels give their
// first two.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <sndfile.h>

#include "runtime/error_codes.h"
#include "runtime/file_layer.h"

namespace kal {

class StreamDecoder {
public:
    // Takes the open file (closed with the decoder); null when libsndfile
    // does not read it.
    static std::unique_ptr<StreamDecoder> Open(FileHandle* file);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    // 0 when the file does not say.
    uint32_t FrameCount() const { return frames_; }
    // The file is MPEG audio (its frame headers tell the bit rate).
    bool IsMpeg() const { return mpeg_; }
    // Reads up to frames frames of Channels() 16-bit samples.
    uint32_t Read(int16_t* dest, uint32_t frames);
    void Seek(uint32_t frame);

private:
    explicit StreamDecoder(FileHandle* file) : file_(file) {}

    FileHandle* file_;
    SNDFILE* sound_ = nullptr;
    int fileChannels_ = 0;
    int channels_ = 0;
    int rate_ = 0;
    uint32_t frames_ = 0;
    bool mpeg_ = false;
    bool floating_ = false;      // float samples: read as such and scaled here
    std::vector<int16_t> wide_;  // all of a file's channels, before keeping two
    std::vector<float> floats_;

    // Up to frames frames of all the file's channels into wide_.
    sf_count_t ReadWide(uint32_t frames);
};

// Looks for MPEG audio in the first 16 KB of the file (after an ID3v2 tag)
// and returns the first frame header's bit rate in kbit/s, or 0.
int MpegBitRate(FileHandle* file);

}  // namespace kal
