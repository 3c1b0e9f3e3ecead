// Sound files made by sox and the Debian encoders, read by the player's
// decoders and held against sox's own decoding; and files that lie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/error_state.h"
#include "sound/audio_source.h"
#include "sound/sound_test_files.h"

namespace kal {
namespace {

using test::Pcm;
using test::TempDir;

// When opening fails only code is set; the other fields keep their defaults and pcm stays empty.
struct Decoded {
    ErrorCode code = kOk;
    AudioKind kind = AudioKind::None;
    int formatCode = kFormatOther;
    Pcm pcm;
};

// Reads a file to its end through the same calls the player's sources offer, in blocks of 4096
// frames, and widens each block to 16 bits so that files of any sample size can be held against
// sox's output.
Decoded Decode(const std::string& path) {
    Decoded d;
    std::unique_ptr<AudioSource> s;
    d.code = OpenAudioSource(path.c_str(), false, &s);
    if (d.code) return d;
    d.kind = s->kind;
    d.formatCode = s->formatCode;
    d.pcm.rate = s->rate;
    d.pcm.channels = s->channels;
    // Sized in the source's own frame size, before widening: 4096 frames of 8-bit stereo take 8192
    // bytes here and become 8192 16-bit samples in pcm.
    std::vector<uint8_t> raw(4096 * static_cast<size_t>(s->bytesPerFrame));
    for (;;) {
        bool ended = false;
        uint32_t got = ReadFrames(*s, raw.data(), 4096, &ended);
        size_t at = d.pcm.samples.size();
        // ReadFrames counts frames while the vector counts samples, hence the factor of channels.
        // Growing by what was really read keeps a short last block from leaving silence at the
        // end.
        d.pcm.samples.resize(at + static_cast<size_t>(got) * s->channels);
        WidenToPcm16(raw.data(), s->bits, static_cast<size_t>(got) * s->channels, d.pcm.samples.data() + at);
        // A block may carry data and the end flag at once, so the test comes after the samples are
        // stored. Stopping on zero frames as well keeps the loop finite if the flag is not set.
        if (ended || got == 0) break;
    }
    return d;
}

// Largest difference between two sample sequences of equal length.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    int worst = 0;
    // The samples are promoted to int before the subtraction, so even 32767 against -32768 gives
    // 65535 without overflow. Anything past the shorter sequence is ignored, which is why the
    // caller compares the lengths first.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Best correlation of one channel against the reference within a lag
// window (lossy encoders delay their output): a coarse search on a short
// stretch, then a fine one around its best lag.
double BestCorrelation(const Pcm& ours, const Pcm& ref, int channel, int maxLag) {
    auto at = [&](int lag, size_t count) {
        // The reference stretch starts at frame 4000, which leaves room for negative lags. A lag
        // that would still begin before frame 0 scores -1, the worst correlation, instead of being
        // cast to a huge unsigned start.
        if (4000 + lag < 0) return -1.0;
        return test::Correlation(test::ChannelOf(ours, channel, static_cast<size_t>(4000 + lag), count),
                                 test::ChannelOf(ref, channel, 4000, count));
    };
    int bestLag = 0;
    // Below the lowest possible correlation of -1, so the first lag tried is taken.
    double best = -2;
    // Steps of 4 are fine enough for the tones used: 1000 Hz at 44100 has a period of about 44
    // samples, so the nearest step is at most 2 samples, or some 16 degrees, off the peak.
    for (int lag = -maxLag; lag <= maxLag; lag += 4) {
        double c = at(lag, 2000);
        if (c > best) best = c, bestLag = lag;
    }
    // Starts over because scores from 2000 frames and from 20000 don't compare. The nine lags from
    // bestLag - 4 to bestLag + 4 cover the gaps the coarse steps left on both sides.
    best = -2;
    for (int lag = bestLag - 4; lag <= bestLag + 4; ++lag) best = std::max(best, at(lag, 20000));
    return best;
}

// Two tones, a different one on each side, so that a swapped or shifted
// channel shows.
const std::vector<std::string> kTones{"sine", "440", "sine", "660"};

// The format holds sox's output options, while kind and formatCode say which reader must take the
// file and what it must deliver. Files of 24 and 32 bits are therefore listed with 16-bit format
// codes.
struct LosslessCase {
    const char* name;
    std::vector<std::string> format;
    AudioKind kind;
    int formatCode;
    int tolerance;  // sox and libsndfile round 24- and 32-bit samples differently
};

TEST(AudioSource, FilesMadeBySoxDecodeToTheirSamples) {
    if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const LosslessCase cases[] = {
        {"u8-mono.wav", {"-r", "22050", "-c", "1", "-b", "8"}, AudioKind::RiffWave, kFormatMono8, 0},
        {"u8-stereo.wav", {"-r", "11025", "-c", "2", "-b", "8"}, AudioKind::RiffWave, kFormatStereo8, 0},
        {"s16-mono.wav", {"-r", "44100", "-c", "1", "-b", "16"}, AudioKind::RiffWave, kFormatMono16, 0},
        {"s16-stereo.wav", {"-r", "48000", "-c", "2", "-b", "16"}, AudioKind::RiffWave, kFormatStereo16, 0},
        {"s24-stereo.wav", {"-r", "48000", "-c", "2", "-b", "24"}, AudioKind::Stream, kFormatStereo16, 1},
        {"s32-mono.wav", {"-r", "32000", "-c", "1", "-b", "32"}, AudioKind::Stream, kFormatMono16, 1},
        {"f32-stereo.wav", {"-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32"}, AudioKind::Stream,
         kFormatStereo16, 1},
        {"mono.8svx", {"-r", "8363", "-c", "1", "-b", "8"}, AudioKind::Iff8svx, kFormatMono8, 0},
        {"stereo.8svx", {"-r", "16000", "-c", "2", "-b", "8"}, AudioKind::Iff8svx, kFormatStereo8, 0},
        {"s16-stereo.aiff", {"-r", "22050", "-c", "2", "-b", "16"}, AudioKind::Stream, kFormatStereo16, 0},
        {"s16-stereo.flac", {"-r", "44100", "-c", "2", "-b", "16"}, AudioKind::Stream, kFormatStereo16, 0},
        {"s24-mono.flac", {"-r", "96000", "-c", "1", "-b", "24"}, AudioKind::Stream, kFormatMono16, 1},
    };
    TempDir dir;
    for (const LosslessCase& c : cases) {
        std::string path = test::Synth(dir, c.name, c.format, "0.3", kTones);
        ASSERT_FALSE(path.empty()) << c.name;
        Pcm ref = test::SoxPcm(dir, c.name);
        Decoded d = Decode(path);
        ASSERT_EQ(d.code, kOk) << c.name;
        EXPECT_EQ(d.kind, c.kind) << c.name;
        EXPECT_EQ(d.formatCode, c.formatCode) << c.name;
        EXPECT_EQ(d.pcm.rate, ref.rate) << c.name;
        EXPECT_EQ(d.pcm.channels, ref.channels) << c.name;
        // Has to stop the test on a mismatch, since MaxDifference compares only the common length
        // and would pass a truncated decode.
        ASSERT_EQ(d.pcm.samples.size(), ref.samples.size()) << c.name;
        EXPECT_LE(MaxDifference(d.pcm.samples, ref.samples), c.tolerance) << c.name;
    }
}

TEST(AudioSource, WavesOfMoreThanTwoChannels) {
    if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    for (const char* channels : {"3", "6"}) {
        // A plain 16-byte format chunk: the built-in reader takes every
        // sample of every channel, one after the other, as one channel.
        std::string plain = std::string("p") + channels + ".wav";
        test::Synth(dir, plain, {"-r", "8000", "-c", channels, "-b", "16", "-t", "wavpcm"}, "0.1", {"sine", "300"});
        Pcm ref = test::SoxPcm(dir, plain);
        Decoded d = Decode(dir.File(plain));
        ASSERT_EQ(d.code, kOk);
        EXPECT_EQ(d.kind, AudioKind::RiffWave);
        EXPECT_EQ(d.pcm.channels, 1);
        // At 8000 Hz, 0.1 seconds of three channels is 800 frames, which come out as 2400 samples
        // of a single channel in file order.
        EXPECT_EQ(d.pcm.samples, ref.samples) << channels;
        // The extensible format chunk sox writes by default: the stream
        // decoder gives the first two channels.
        std::string ext = std::string("e") + channels + ".wav";
        test::Synth(dir, ext, {"-r", "8000", "-c", channels, "-b", "16"}, "0.1",
                    {"sine", "300", "sine", "500", "sine", "700"});
        ref = test::SoxPcm(dir, ext);
        d = Decode(dir.File(ext));
        ASSERT_EQ(d.code, kOk);
        EXPECT_EQ(d.kind, AudioKind::Stream);
        ASSERT_EQ(d.pcm.channels, 2);
        // Both this and the channel check are fatal, because the loop below indexes the two sample
        // vectors without any bounds check.
        ASSERT_EQ(d.pcm.Frames(), ref.Frames());
        // The two sides have different strides: with six channels, frame 10 compares our samples
        // 20 and 21 with sox's 60 and 61.
        for (size_t i = 0; i < ref.Frames(); ++i) {
            ASSERT_EQ(d.pcm.samples[2 * i], ref.samples[i * ref.channels]) << i;
            ASSERT_EQ(d.pcm.samples[2 * i + 1], ref.samples[i * ref.channels + 1]) << i;
        }
    }
}

// sox cannot write IFF 16SV: the test builds one around sox's big-endian
// samples of the same sound.
std::vector<uint8_t> Iff16sv(const std::vector<uint8_t>& body, bool stereo, uint16_t rate) {
    std::vector<uint8_t> f;
    test::PutTag(f, "FORM");
    // The FORM size stays 0, and the test still expects the file to open, so the reader must not
    // rely on it.
    test::PutBE32(f, 0);
    test::PutTag(f, "16SV");
    test::PutTag(f, "VHDR");
    // The 20 bytes are the 12 zeros, two for the rate, one each for octaves and compression, and
    // four for the last value. A field added or dropped below must change this number too, or the
    // next chunk would be looked for in the wrong place.
    test::PutBE32(f, 20);
    for (int i = 0; i < 12; ++i) f.push_back(0);
    test::PutBE16(f, rate);
    f.push_back(1);   // octaves
    f.push_back(0);   // no compression
    test::PutBE32(f, 0x10000);
    // Without a CHAN chunk the body counts as one channel, so the mono file simply leaves it out.
    if (stereo) {
        test::PutTag(f, "CHAN");
        test::PutBE32(f, 4);
        test::PutBE32(f, 6);
    }
    test::PutTag(f, "BODY");
    test::PutBE32(f, static_cast<uint32_t>(body.size()));
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

TEST(AudioSource, SixteenBitIffHoldsBigEndianChannelsOneAfterTheOther) {
    if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    test::Synth(dir, "src.wav", {"-r", "22050", "-c", "2", "-b", "16"}, "0.2", kTones);
    Pcm ref = test::SoxPcm(dir, "src.wav");
    for (bool stereo : {false, true}) {
        std::vector<uint8_t> body;
        size_t frames = ref.Frames();
        // Writes the whole left channel, then the whole right one. At 22050 Hz, 0.2 seconds is
        // 4410 frames, so the right half of the stereo body starts at byte 8820.
        for (int side = 0; side < (stereo ? 2 : 1); ++side)
            for (size_t i = 0; i < frames; ++i) test::PutBE16(body, static_cast<uint16_t>(ref.samples[2 * i + side]));
        std::string path = dir.Write(stereo ? "s.16sv" : "m.16sv", Iff16sv(body, stereo, 22050));
        Decoded d = Decode(path);
        ASSERT_EQ(d.code, kOk);
        EXPECT_EQ(d.kind, AudioKind::Iff16sv);
        EXPECT_EQ(d.formatCode, stereo ? kFormatStereo16 : kFormatMono16);
        EXPECT_EQ(d.pcm.rate, 22050);
        // The expected samples alternate left and right again, the order the decoder must deliver;
        // the mono file expects the left channel alone.
        std::vector<int16_t> want;
        for (size_t i = 0; i < frames; ++i)
            for (int side = 0; side < (stereo ? 2 : 1); ++side) want.push_back(ref.samples[2 * i + side]);
        EXPECT_EQ(d.pcm.samples, want) << stereo;
    }
}

struct LossyCase {
    const char* name;
    std::vector<std::string> encode;  // run in the directory on "src.wav"
    const char* tool;
    // The rate the decoder must report. Opus decodes at 48000 whatever the source had, so that
    // case differs from the 44100 of src.wav.
    int rate;
};

TEST(AudioSource, CompressedFilesDecodeThroughTheStreamDecoder) {
    if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const LossyCase cases[] = {
        {"sox.ogg", {"sox", "src.wav", "-C", "6", "sox.ogg"}, "sox", 44100},
        {"oggenc.ogg", {"oggenc", "-Q", "-q", "5", "-o", "oggenc.ogg", "src.wav"}, "oggenc", 44100},
        {"lame.mp3", {"lame", "--quiet", "-b", "192", "src.wav", "lame.mp3"}, "lame", 44100},
        {"opusenc.opus", {"opusenc", "--quiet", "--bitrate", "128", "src.wav", "opusenc.opus"}, "opusenc", 48000},
    };
    TempDir dir;
    test::Synth(dir, "src.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "1", {"sine", "440", "sine", "1000"});
    for (const LossyCase& c : cases) {
        // A missing encoder fails the test but lets the remaining cases run, unlike a missing sox,
        // which skips it altogether because no source file could be made.
        if (!test::HaveTool(c.tool)) {
            ADD_FAILURE() << c.tool << " is not installed (scripts/install-deps.sh test)";
            continue;
        }
        ASSERT_TRUE(test::RunTool(dir, c.encode)) << c.name;
        Decoded d = Decode(dir.File(c.name));
        ASSERT_EQ(d.code, kOk) << c.name;
        EXPECT_EQ(d.kind, AudioKind::Stream) << c.name;
        EXPECT_EQ(d.pcm.channels, 2) << c.name;
        EXPECT_EQ(d.pcm.rate, c.rate) << c.name;
        // The same sound: compared at the source's rate.
        Pcm ref = test::SoxPcm(dir, "src.wav");
        if (c.rate != 44100) {
            // Brings the reference to the decoded rate, as equal lags and lengths only make sense
            // at one rate. The -D option turns off sox's dither, which would add noise to the
            // reference.
            test::RunTool(dir, {"sox", "-D", "src.wav", "-r", std::to_string(c.rate), "src-r.wav"});
            ref = test::SoxPcm(dir, "src-r.wav");
        }
        // Encoders pad the start and end, so the length may differ by 6% of a second: 2646 frames
        // at 44100, 2880 at 48000.
        EXPECT_NEAR(static_cast<double>(d.pcm.Frames()), static_cast<double>(ref.Frames()), 0.06 * ref.rate) << c.name;
        // The sides carry 440 and 1000 Hz, so swapped channels would correlate badly at every lag.
        for (int side = 0; side < 2; ++side)
            EXPECT_GT(BestCorrelation(d.pcm, ref, side, 1200), 0.98) << c.name << " side " << side;
    }
}

// --- files that lie ---

std::vector<uint8_t> Wave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataSize, size_t dataBytes,
                          uint32_t fmtSize = 16, bool oddChunkFirst = false) {
    // Builds a PCM wave whose header can disagree with its content: dataSize is what the data
    // chunk claims, dataBytes what really follows it.
    std::vector<uint8_t> f;
    test::PutTag(f, "RIFF");
    test::PutLE32(f, 0);
    test::PutTag(f, "WAVE");
    if (oddChunkFirst) {
        test::PutTag(f, "LIST");
        // The chunk size counts three bytes without the pad byte, as RIFF requires. A reader that
        // skips only three lands one byte early and misses the "fmt " tag.
        test::PutLE32(f, 3);
        f.insert(f.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    test::PutTag(f, "fmt ");
    test::PutLE32(f, fmtSize);
    test::PutLE16(f, 1);
    test::PutLE16(f, channels);
    test::PutLE32(f, rate);
    test::PutLE32(f, rate * channels * bits / 8);
    test::PutLE16(f, static_cast<uint16_t>(channels * bits / 8));
    test::PutLE16(f, bits);
    // Fills the format chunk up to its stated size; 18 adds two zero bytes after the 16 of the
    // plain form.
    for (uint32_t i = 16; i < fmtSize; ++i) f.push_back(0);
    test::PutTag(f, "data");
    test::PutLE32(f, dataSize);
    // Each byte is its index times 7, cut to eight bits, so a test can tell from a value where it
    // was read: byte 8 is 56.
    for (size_t i = 0; i < dataBytes; ++i) f.push_back(static_cast<uint8_t>(i * 7));
    return f;
}

// The 8SVX counterpart of Wave: bodySize is the claimed length and bodyBytes the real one. With
// stereo the first half of the body is the left channel and the second half the right.
std::vector<uint8_t> Svx(uint32_t bodySize, size_t bodyBytes, int compression, bool stereo, bool oddChunk) {
    std::vector<uint8_t> f;
    test::PutTag(f, "FORM");
    test::PutBE32(f, 0);
    test::PutTag(f, "8SVX");
    test::PutTag(f, "VHDR");
    test::PutBE32(f, 20);
    for (int i = 0; i < 12; ++i) f.push_back(0);
    test::PutBE16(f, 8000);
    f.push_back(1);
    f.push_back(static_cast<uint8_t>(compression));
    test::PutBE32(f, 0x10000);
    if (oddChunk) {
        test::PutTag(f, "NAME");
        // The size 5 leaves out the pad byte that follows "hello", because IFF chunks start at
        // even offsets.
        test::PutBE32(f, 5);
        f.insert(f.end(), {'h', 'e', 'l', 'l', 'o', 0});
    }
    if (stereo) {
        test::PutTag(f, "CHAN");
        test::PutBE32(f, 4);
        test::PutBE32(f, 6);
    }
    test::PutTag(f, "BODY");
    test::PutBE32(f, bodySize);
    // Each byte equals its index modulo 256, which makes the origin of a decoded sample readable.
    for (size_t i = 0; i < bodyBytes; ++i) f.push_back(static_cast<uint8_t>(i));
    return f;
}

// For a case that must fail, kind, frames and channels are placeholders: the test moves on before
// looking at them.
struct LieCase {
    const char* name;
    std::vector<uint8_t> bytes;
    ErrorCode code;
    AudioKind kind;
    uint32_t frames;
    int channels;
};

TEST(AudioSource, HeadersThatLieAreReadAsFarAsTheFileGoes) {
    // The frame counts follow from the bytes really present: 400 bytes of 16-bit stereo are 100
    // frames, and 64 bytes of stereo 8SVX are 32, whatever the header claims. Zero channels are
    // read as one, so 100 bytes of 16 bits give 50 frames.
    const LieCase cases[] = {
        {"data size past the end", Wave(2, 22050, 16, 0x7FFFFFF0, 400), kOk, AudioKind::RiffWave, 100, 2},
        {"2^32 - 1 frames", Wave(1, 8000, 8, 0xFFFFFFFF, 50), kOk, AudioKind::RiffWave, 50, 1},
        {"0 channels", Wave(0, 8000, 16, 100, 100), kOk, AudioKind::RiffWave, 50, 1},
        {"a rate of 10^9", Wave(1, 1000000000, 16, 100, 100), kOk, AudioKind::RiffWave, 50, 1},
        {"odd chunk before the data", Wave(1, 8000, 16, 100, 100, 16, true), kOk, AudioKind::RiffWave, 50, 1},
        {"header only", Wave(1, 8000, 16, 1000, 0), kOk, AudioKind::RiffWave, 0, 1},
        {"stereo 8SVX", Svx(1000, 1000, 0, true, false), kOk, AudioKind::Iff8svx, 500, 2},
        {"odd chunk before BODY", Svx(10, 10, 0, false, true), kOk, AudioKind::Iff8svx, 10, 1},
        {"BODY of 2^32 - 1 bytes", Svx(0xFFFFFFFF, 64, 0, true, false), kOk, AudioKind::Iff8svx, 32, 2},
        {"compressed 8SVX", Svx(100, 100, 1, false, false), kErrCannotLoadSample, AudioKind::None, 0, 0},
        {"a rate of 0", Wave(1, 0, 16, 100, 100), kErrCannotLoadSample, AudioKind::None, 0, 0},
        {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}, kErrCannotLoadSample, AudioKind::None, 0, 0},
        {"empty", std::vector<uint8_t>{}, kErrCannotLoadSample, AudioKind::None, 0, 0},
    };
    TempDir dir;
    for (const LieCase& c : cases) {
        std::string path = dir.Write("lie", c.bytes);
        std::unique_ptr<AudioSource> s;
        // Clears the text left by the previous case. All cases share one path, so without this a
        // stale argText would satisfy the check below.
        ResetErrorState();
        ErrorCode e = OpenAudioSource(path.c_str(), false, &s);
        EXPECT_EQ(e, c.code) << c.name;
        // Checked before the error branch: the file name must be recorded for a successful open as
        // well.
        EXPECT_STREQ(Errors.argText, path.c_str()) << c.name;
        if (e) continue;
        EXPECT_EQ(s->kind, c.kind) << c.name;
        EXPECT_EQ(s->frameCount, c.frames) << c.name;
        EXPECT_EQ(s->channels, c.channels) << c.name;
        // Room for ten frames more than the file holds, so that the read below can ask past the
        // end and must answer with the true count and the end flag. For the header-only file that
        // means 0 frames and ended.
        std::vector<uint8_t> buffer(static_cast<size_t>(c.frames + 10) * s->bytesPerFrame);
        bool ended = false;
        EXPECT_EQ(ReadFrames(*s, buffer.data(), c.frames + 10, &ended), c.frames) << c.name;
        EXPECT_TRUE(ended) << c.name;
    }
}

TEST(AudioSource, StereoIffIsInterleavedFromItsTwoHalves) {
    TempDir dir;
    std::string path = dir.Write("s.8svx", Svx(8, 8, 0, true, false));  // left 0 1 2 3, right 4 5 6 7
    std::unique_ptr<AudioSource> s;
    ASSERT_EQ(OpenAudioSource(path.c_str(), false, &s), kOk);
    // The eight body bytes make four frames of two bytes. Frame 0 pairs byte 0 with byte 4, the
    // first of each half, and adding 128 turns them into 128 and 132.
    uint8_t out[8];
    bool ended = false;
    ASSERT_EQ(ReadFrames(*s, out, 4, &ended), 4u);
    // Signed bytes become unsigned ones.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{128, 132, 129, 133, 130, 134, 131, 135}));
}

TEST(AudioSource, AWaveWithALongerFormatChunkGoesToTheStreamDecoder) {
    TempDir dir;
    // Only the format chunk's size of 18 sets this apart from a plain wave that the built-in
    // reader takes. The 400 data bytes at four per frame still give 100 frames.
    std::string path = dir.Write("x.wav", Wave(2, 22050, 16, 400, 400, 18));
    std::unique_ptr<AudioSource> s;
    ASSERT_EQ(OpenAudioSource(path.c_str(), false, &s), kOk);
    EXPECT_EQ(s->kind, AudioKind::Stream);
    EXPECT_EQ(s->frameCount, 100u);
    EXPECT_STREQ(AudioFormatName(s->kind), "DirectShow stream");
}

TEST(AudioSource, PositionsAndTheEndOfTheData) {
    TempDir dir;
    // Ten frames of one byte each, so frame numbers and byte offsets coincide.
    std::string path = dir.Write("p.wav", Wave(1, 8000, 8, 10, 10));
    std::unique_ptr<AudioSource> s;
    ASSERT_EQ(OpenAudioSource(path.c_str(), false, &s), kOk);
    uint8_t out[10];
    bool ended = false;
    EXPECT_EQ(ReadFrames(*s, out, 4, &ended), 4u);
    EXPECT_FALSE(ended);
    EXPECT_EQ(s->position, 4u);
    SetAudioPosition(*s, 8);
    // Asks for four frames from position 8 where only frames 8 and 9 remain, so the short count
    // and the end flag come together.
    EXPECT_EQ(ReadFrames(*s, out, 4, &ended), 2u);
    EXPECT_TRUE(ended);
    // Byte 8 of the pattern, 8 * 7, which shows that the read really began at the new position and
    // not at frame 4.
    EXPECT_EQ(out[0], 56);
    SetAudioPosition(*s, 10);  // not a frame of the file: stays
    EXPECT_EQ(s->position, 10u);
    SetAudioPosition(*s, 0);
    EXPECT_EQ(s->position, 0u);
}

TEST(AudioSource, AMissingFileCannotBeRead) {
    std::unique_ptr<AudioSource> s;
    // A file that cannot be opened has its own code; kErrCannotLoadSample is what files get that
    // open but hold nothing decodable, such as the empty one above.
    EXPECT_EQ(OpenAudioSource("/nonexistent/x.wav", false, &s), kErrCannotReadFile);
    EXPECT_STREQ(Errors.argText, "/nonexistent/x.wav");
}

TEST(AudioSource, FormatHelpers) {
    // Bytes per frame are channels times bytes per sample, so 16-bit stereo gives 2 * 2 = 4. The
    // catch-all format has no frame size and yields 0, which a caller must not divide by.
    EXPECT_EQ(FormatBytesPerFrame(kFormatMono8), 1);
    EXPECT_EQ(FormatBytesPerFrame(kFormatStereo8), 2);
    EXPECT_EQ(FormatBytesPerFrame(kFormatMono16), 2);
    EXPECT_EQ(FormatBytesPerFrame(kFormatStereo16), 4);
    EXPECT_EQ(FormatBytesPerFrame(kFormatOther), 0);
    EXPECT_STREQ(AudioFormatName(AudioKind::Iff8svx), "IFF 8SVX");
    EXPECT_STREQ(AudioFormatName(AudioKind::Iff16sv), "IFF 16SV");
    EXPECT_STREQ(AudioFormatName(AudioKind::RiffWave), "RIFF WAVE");
}

}  // namespace
}  // namespace kal
