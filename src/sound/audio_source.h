// An opened sound file, read frame by frame in the device's PCM forms
// (8-bit unsigned, or 16-bit signed little-endian; stereo interleaved
// left, right). IFF 8SVX, IFF 16SV and RIFF WAVE files (8 or 16 bits, PCM)
// are parsed here; every other file, and any of those that the parsers
// refuse, is decoded by the stream decoder (libsndfile: FLAC, Ogg Vorbis,
// Opus, MP3, other WAVE kinds ...), which always yields 16-bit frames.
//
// Chunk sizes that run past the end of the file are cut at the file's
// end, so a header that lies about its size cannot make a reader look
// beyond the data that is there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/file_layer.h"

namespace kal {

enum class AudioKind : int { None = 0, Iff8svx = 1, Iff16sv = 2, RiffWave = 3, Stream = 4 };

// 0 mono 8-bit, 1 stereo 8-bit, 2 mono 16-bit, 3 stereo 16-bit, -1 other.
enum AudioFormatCode : int {
    kFormatOther = -1,
    kFormatMono8 = 0,
    kFormatStereo8 = 1,
    kFormatMono16 = 2,
    kFormatStereo16 = 3,
};

class StreamDecoder;  // stream_decoder.h

struct AudioSource {
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    FileHandle* file = nullptr;  // open for the source's lifetime (built-in kinds)
    int bits = 0;                // 8 or 16
    int bytesPerFrame = 0;
    int channels = 0;            // 1 or 2
    int rate = 0;                // frames per second
    int compression = 0;         // IFF compression byte (0)
    uint32_t chunkSize = 0;      // after opening: the data's size in bytes
    uint32_t frameCount = 0;     // 0 when a stream does not know it
    uint32_t position = 0;       // next frame to read
    uint32_t dataOffset = 0;
    int lastRead = 0;
    AudioKind kind = AudioKind::None;
    int formatCode = kFormatOther;
    std::vector<uint8_t> scratch;  // de-interleaving stereo IFF data
    bool asMusic = false;
    std::unique_ptr<StreamDecoder> stream;
    int mpegBitRate = 0;           // kbit/s from an MPEG audio header, 0 none
    uint32_t fileBytes = 0;        // size of the file, for a stream's average bit rate
};

// Errors.argText = name first. kErrCannotReadFile when the file cannot be
// read; a file that no decoder reads gives kErrCannotLoadSample.
ErrorCode OpenAudioSource(const char* name, bool asMusic, std::unique_ptr<AudioSource>* source);
// The same over a file the caller opened (the source owns it from now on,
// also when opening fails).
ErrorCode OpenAudioSourceFrom(FileHandle* file, bool asMusic, std::unique_ptr<AudioSource>* source);

// Reads up to frames frames from the position on into dest (frames x
// bytesPerFrame bytes) and advances the position. Returns the frames read;
// *ended is set when fewer than asked were left.
uint32_t ReadFrames(AudioSource& source, void* dest, uint32_t frames, bool* ended);

// Built-in kinds: position = frame when frame < frameCount. Streams seek
// there.
void SetAudioPosition(AudioSource& source, uint32_t frame);

// Frames as ReadFrames gives them (8-bit unsigned or 16-bit little-endian)
// to 16-bit signed samples.
void WidenToPcm16(const uint8_t* in, int bits, size_t samples, int16_t* out);

// 0 → 1, 1 and 2 → 2, 3 → 4, anything else 0.
int FormatBytesPerFrame(int formatCode);
int FormatCodeFor(int bits, int channels);
// "IFF 8SVX", "IFF 16SV", "RIFF WAVE", "DirectShow stream" (the name
// scripts have always seen for the stream decoder's files); "" for none.
const char* AudioFormatName(AudioKind kind);

// --- the built-in parsers (iff_sound.cpp, wave_sound.cpp) ---
// On success the source's format fields, dataOffset, chunkSize and
// frameCount are set; false leaves the file to the stream decoder.
bool ParseIffSound(AudioSource& source, bool sixteenBit);
bool ParseWave(AudioSource& source);
uint32_t ReadIffFrames(AudioSource& source, uint8_t* dest, uint32_t frames);
uint32_t ReadWaveFrames(AudioSource& source, uint8_t* dest, uint32_t frames);

// The data's size cut to what the file holds after dataOffset.
uint32_t ClampToFile(const AudioSource& source, uint32_t size);

}  // namespace kal
