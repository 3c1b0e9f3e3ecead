// Sound files for the sound tests, made by general tools (sox and the
// Debian encoders) at test time, and their PCM as sox itself decodes it:
// the reference the player's own decoders are held against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kal::test {

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// True when the program is on the PATH.
bool HaveTool(const std::string& name);
// Runs a tool in dir; the test fails (and false returns) when it does not
// exit with 0.
bool RunTool(const TempDir& dir, const std::vector<std::string>& argv);
// sox -n <output options> name synth <effects>: a generated sound.
std::string Synth(const TempDir& dir, const std::string& name, const std::vector<std::string>& format,
                  const std::string& seconds, const std::vector<std::string>& synth);
// The file's frames as 16-bit signed samples, decoded by sox without dither.
Pcm SoxPcm(const TempDir& dir, const std::string& file);
// The same for a raw little-endian 16-bit file of the given layout.
Pcm ReadRawPcm(const std::string& path, int rate, int channels);
// A RIFF WAVE file's 16-bit stereo frames (as the headless device writes).
Pcm ReadWav16(const std::string& path);

// Pearson correlation of two sample sequences (the shorter length).
double Correlation(const std::vector<double>& a, const std::vector<double>& b);
// One channel of interleaved samples as doubles.
std::vector<double> ChannelOf(const Pcm& pcm, int channel, size_t first = 0, size_t count = SIZE_MAX);

// Big-endian IFF building blocks for files sox cannot write (16SV) and
// for headers that lie.
void PutBE32(std::vector<uint8_t>& b, uint32_t v);
void PutBE16(std::vector<uint8_t>& b, uint16_t v);
void PutLE32(std::vector<uint8_t>& b, uint32_t v);
void PutLE16(std::vector<uint8_t>& b, uint16_t v);
void PutTag(std::vector<uint8_t>& b, const char* tag);

}  // namespace kal::test
