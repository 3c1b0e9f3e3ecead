/*
 * Runs external sound tools in a test's scratch directory and turns their files into Pcm values to
 * compare. Tool names are resolved to full paths first, generated sounds and sox's decoded
 * reference go through the same runner, and the readers assemble samples byte by byte. The other
 * helpers measure likeness, pick out a channel or append bytes.
 */
#include "sound/sound_test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/run_process.h"

namespace kal::test {

namespace {

// The program's full path from the PATH, or "".
std::string ToolPath(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    // A shell has to run this because command is a shell builtin; the loop below strips the
    // newline it prints.
    ProcessResult r = RunProcess({"/bin/sh", "-c", "command -v " + name});
    std::string path = r.out;
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
    return r.exitStatus == 0 ? path : std::string();
}

ProcessResult RunIn(const TempDir& dir, std::vector<std::string> argv) {
    // argv must not be empty. It is a copy, so RunTool still reports the name its caller gave.
    argv[0] = ToolPath(argv[0]);
    ProcessOptions o;
    o.workingDir = dir.path();
    return RunProcess(argv, o);
}

}  // namespace

bool HaveTool(const std::string& name) { return !ToolPath(name).empty(); }

bool RunTool(const TempDir& dir, const std::vector<std::string>& argv) {
    ProcessResult r = RunIn(dir, argv);
    EXPECT_EQ(r.exitStatus, 0) << argv[0] << ": " << r.err;
    return r.exitStatus == 0;
}

std::string Synth(const TempDir& dir, const std::string& name, const std::vector<std::string>& format,
                  const std::string& seconds, const std::vector<std::string>& synth) {
    // -D turns dither off, which would add noise to the samples; -n means no input file. The
    // format options stand before the name, so they apply to the output.
    std::vector<std::string> argv{"sox", "-D", "-n"};
    argv.insert(argv.end(), format.begin(), format.end());
    argv.push_back(name);
    argv.push_back("synth");
    argv.push_back(seconds);
    argv.insert(argv.end(), synth.begin(), synth.end());
    return RunTool(dir, argv) ? dir.File(name) : std::string();
}

Pcm ReadRawPcm(const std::string& path, int rate, int channels) {
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    std::vector<unsigned char> bytes = ReadFileBytes(path);
    // An odd last byte is dropped: 5 bytes give 2 samples.
    pcm.samples.resize(bytes.size() / 2);
    // Low byte first: 0x18 0xFC becomes 0xFC18, which is -1000 as int16_t.
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return pcm;
}

Pcm SoxPcm(const TempDir& dir, const std::string& file) {
    ProcessResult rate = RunIn(dir, {"soxi", "-r", file});
    ProcessResult channels = RunIn(dir, {"soxi", "-c", file});
    std::string raw = file + ".ref.raw";
    RunTool(dir, {"sox", "-D", file, "-t", "raw", "-e", "signed-integer", "-b", "16", "-L", raw});
    // sox ran inside dir, so a relative name is resolved there, while an absolute one is used
    // unchanged.
    return ReadRawPcm(raw[0] == '/' ? raw : dir.File(raw), std::atoi(rate.out.c_str()), std::atoi(channels.out.c_str()));
}

Pcm ReadWav16(const std::string& path) {
    Pcm pcm;
    std::vector<unsigned char> b = ReadFileBytes(path);
    // Expects samples to start right after a 44-byte header. Anything shorter gives an empty Pcm
    // with rate 0.
    if (b.size() < 44) return pcm;
    pcm.channels = b[22] | b[23] << 8;
    pcm.rate = static_cast<int>(b[24] | b[25] << 8 | b[26] << 16 | uint32_t{b[27]} << 24);
    size_t n = (b.size() - 44) / 2;
    pcm.samples.resize(n);
    for (size_t i = 0; i < n; ++i)
        pcm.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8));
    return pcm;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0;
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A constant sequence has no variance, so the result is 0 instead of a division by zero.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

std::vector<double> ChannelOf(const Pcm& pcm, int channel, size_t first, size_t count) {
    std::vector<double> out;
    size_t frames = pcm.Frames();
    // Both first and count are in frames; a first past the end gives an empty result.
    for (size_t i = first; i < frames && out.size() < count; ++i)
        out.push_back(pcm.samples[i * static_cast<size_t>(pcm.channels) + static_cast<size_t>(channel)]);
    return out;
}

void PutBE32(std::vector<uint8_t>& b, uint32_t v) {
    // 0x01020304 is appended as 01 02 03 04.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void PutBE16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void PutLE32(std::vector<uint8_t>& b, uint32_t v) {
    // 0x01020304 is appended as 04 03 02 01.
    for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void PutLE16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The tag needs at least four characters; no terminator is copied.
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace kal::test
