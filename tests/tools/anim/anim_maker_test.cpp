// The anim maker: frames written as IFF ANIM read back by the player's
// anim reader frame for frame, with and without quantised palettes, and
// `kalimbra anim` as a user runs it on picture files and animated GIFs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "anim/anim_encoder.h"
#include "anim/anim_maker.h"
#include "anim/quantise.h"
#include "imaging/picture_file.h"
#include "scene/anim_decoder.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

using animtool::IndexedFrames;
using animtool::RgbFrames;

// Frames of a ball of one colour moving over a background of `colours`
// vertical bands; every third frame leaves the ball where it was.
RgbFrames Bouncing(int32_t w, int32_t h, int count, int colours) {
    // Both sides must be larger than 8, the size of the ball, because the positions are taken
    // modulo w - 8 and h - 8.
    RgbFrames f{w, h, {}};
    for (int k = 0; k < count; ++k) {
        std::vector<uint32_t> p(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Bands are numbered from 0 to at most colours - 1. With w 67 and 3 colours, x 66
                // gives 198 / 67 = 2. When there are more colours than columns, some band numbers
                // are skipped.
                const uint32_t band = static_cast<uint32_t>(x * colours / w);
                // Band 2 gives 0x102030 + 0x020406 = 0x122436. High band numbers carry past 24
                // bits, and the mask cuts that off.
                p[static_cast<size_t>(y) * w + x] = (band * 0x010203u + 0x102030u) & 0xFFFFFF;
            }
        // k - k / 3 runs 0, 1, 2, 2, 3, so at a width of 67 the column goes 0, 7, 14, 14, 21 and
        // stands still from frame 2 to frame 3. The row still moves on by 5 per frame, modulo h -
        // 8.
        const int32_t bx = (k - k / 3) * 7 % (w - 8), by = (k * 5) % (h - 8);
        // The ball adds one colour to those of the bands, which callers must count when they want
        // a palette to hold everything.
        for (int32_t y = by; y < by + 8; ++y)
            for (int32_t x = bx; x < bx + 8; ++x) p[static_cast<size_t>(y) * w + x] = 0xFFEE00;
        f.frames.push_back(std::move(p));
    }
    return f;
}

// Every colour of a w x h gradient differs: more than any palette holds.
RgbFrames Gradients(int32_t w, int32_t h, int count) {
    RgbFrames f{w, h, {}};
    for (int k = 0; k < count; ++k) {
        std::vector<uint32_t> p(static_cast<size_t>(w) * h);
        // Red grows by 4 per column and green by 4 per row, so no two pixels of a frame are alike
        // as long as both stay below 256. At 60x40 with 5 frames the highest red is 59 * 4 + 4 =
        // 240.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                p[static_cast<size_t>(y) * w + x] =
                    (static_cast<uint32_t>(x * 4 + k) << 16) | (static_cast<uint32_t>(y * 4) << 8) | static_cast<uint32_t>((x + y) & 0xFF);
        f.frames.push_back(std::move(p));
    }
    return f;
}

// Writes and decodes; every frame as the reader gives it.
std::vector<std::vector<uint32_t>> RoundTrip(const IndexedFrames& indexed, const TempDir& dir) {
    std::vector<uint8_t> bytes;
    std::string problem;
    // The checks here record a failure without stopping, so the result may be empty or short.
    // Callers therefore assert the number of frames before they index it.
    EXPECT_TRUE(animtool::EncodeAnim(indexed, {}, &bytes, &problem)) << problem;
    AnimDecoderHandle d;
    EXPECT_EQ(OpenAnimDecoder(dir.Write("rt.anim", bytes).c_str(), &d), kOk);
    std::vector<std::vector<uint32_t>> out;
    if (!d) return out;
    EXPECT_EQ(d->frameCount, static_cast<int32_t>(indexed.frames.size()));
    EXPECT_EQ(d->nPlanes, indexed.planes);
    for (int32_t k = 0; k < d->frameCount; ++k) {
        const uint32_t* p = DecodeAnimFrame(d.get(), k);
        EXPECT_NE(p, nullptr) << "frame " << k;
        if (!p) break;
        // The pixels are copied out because the decoder handle is released when this function
        // returns.
        out.emplace_back(p, p + static_cast<size_t>(d->width) * d->height);
    }
    return out;
}

TEST(AnimMaker, FramesWithFewColoursComeBackExactlyAtEveryPlaneCount) {
    TempDir dir;
    for (int32_t planes = 1; planes <= 8; ++planes) {
        // One palette entry is left for the ball: at 1 plane there is 1 band plus the ball, which
        // makes 2 colours. The width of 67 also leaves a row that does not end on a byte boundary.
        const RgbFrames rgb = Bouncing(67, 29, 7, (1 << planes) - 1);
        const IndexedFrames indexed = animtool::Quantise(rgb, planes);
        // The exact comparison below only makes sense if quantising kept every colour.
        EXPECT_FALSE(indexed.quantised) << planes << " planes";
        const auto decoded = RoundTrip(indexed, dir);
        ASSERT_EQ(decoded.size(), rgb.frames.size()) << planes << " planes";
        for (size_t k = 0; k < decoded.size(); ++k) EXPECT_EQ(decoded[k], rgb.frames[k]) << planes << " planes, frame " << k;
    }
}

TEST(AnimMaker, FramesWithManyColoursComeBackAsQuantised) {
    TempDir dir;
    const RgbFrames rgb = Gradients(60, 40, 5);
    // These palettes hold 8 and 256 colours, while a single frame has 2400, so colours must be
    // merged in both cases.
    for (int32_t planes : {3, 8}) {
        const IndexedFrames indexed = animtool::Quantise(rgb, planes);
        ASSERT_TRUE(indexed.quantised);
        const auto decoded = RoundTrip(indexed, dir);
        ASSERT_EQ(decoded.size(), 5u);
        // Compared with the quantised pixels and not the originals: colours may be lost in
        // Quantise, but nothing more may be lost in writing and reading.
        for (size_t k = 0; k < decoded.size(); ++k) EXPECT_EQ(decoded[k], indexed.Pixels(k)) << "frame " << k;
        // Nearest colours: the error stays well below the distance between bands.
        double error = 0;
        // Averages the error of the red channel over the first frame. Red spans 0 to 236 there,
        // and the coarser palette is allowed the larger error.
        for (size_t i = 0; i < rgb.frames[0].size(); ++i)
            error += std::abs(static_cast<int>(decoded[0][i] >> 16) - static_cast<int>(rgb.frames[0][i] >> 16));
        EXPECT_LT(error / static_cast<double>(rgb.frames[0].size()), planes == 8 ? 12 : 40);
    }
}

TEST(AnimMaker, TallFramesAndDeltasOfEveryOtherRowStayWithinTheOpCount) {
    // A column whose rows change alternately would need more ops than its
    // count byte holds; the encoder falls back to long literal runs.
    TempDir dir;
    RgbFrames rgb{16, 1200, {}};
    for (int k = 0; k < 3; ++k) {
        std::vector<uint32_t> p(16 * 1200, 0);
        // Only column 0 is drawn. From frame 0 to frame 1, row 0 turns black, row 1 white and row
        // 2 black, so neighbouring rows change in opposite ways. The y % 7 term breaks the pattern
        // now and then: row 7 is white in both frames.
        for (int32_t y = 0; y < 1200; ++y)
            if ((y + k) % 2 == 0 || y % 7 == k) p[static_cast<size_t>(y) * 16] = 0xFFFFFF;
        rgb.frames.push_back(std::move(p));
    }
    const IndexedFrames indexed = animtool::Quantise(rgb, 1);
    const auto decoded = RoundTrip(indexed, dir);
    ASSERT_EQ(decoded.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(decoded[k], rgb.frames[k]) << "frame " << k;
}

TEST(AnimMaker, UnchangedFramesCostNoDeltaData) {
    RgbFrames rgb = Bouncing(64, 32, 2, 4);
    rgb.frames.push_back(rgb.frames[0]);  // frame 2 = frame 0, two back
    // Four bands and the ball are five colours for a palette of four. That does not matter here,
    // because only sizes are compared.
    const IndexedFrames indexed = animtool::Quantise(rgb, 2);
    std::vector<uint8_t> one, three;
    std::string problem;
    // The short file uses the same palette and the same first two frames, so the size difference
    // is the cost of the third frame alone.
    ASSERT_TRUE(animtool::EncodeAnim(IndexedFrames{64, 32, 2, indexed.palette, {indexed.frames[0], indexed.frames[1]}},
                                     {}, &one, &problem));
    ASSERT_TRUE(animtool::EncodeAnim(indexed, {}, &three, &problem));
    // FORM, ILBM, ANHD (8 + 40) and a DLTA of only its offset table (8 + 64).
    EXPECT_EQ(three.size() - one.size(), 12u + 48u + 72u);
}

std::string Kalimbra() { return BinPath("kalimbra"); }
// Running in the temporary directory lets the arguments be bare file names, which also appear
// unchanged in the messages the tests look for.
ProcessOptions InDir(const TempDir& dir) {
    ProcessOptions o;
    o.workingDir = dir.path();
    return o;
}
// Only the exit status counts; the output is thrown away. Tests that draw their input with
// ImageMagick skip themselves when this is false.
bool HaveConvert() { return std::system("convert -version > /dev/null 2>&1") == 0; }

std::vector<uint32_t> LoadPixels(const std::string& path) {
    LoadPictureRequest r;
    r.fileName = path.c_str();
    // An unreadable file gives an empty vector, which then fails the comparison with a real frame.
    if (LoadPicture(&r) != kOk) return {};
    std::vector<uint32_t> p(r.pixels.get(), r.pixels.get() + static_cast<size_t>(r.width) * r.height);
    for (uint32_t& v : p) v &= 0xFFFFFF;
    return p;
}

TEST(AnimCommand, PicturesOfThreeFormatsBecomeOneAnim) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick is missing";
    TempDir dir;
    ASSERT_EQ(std::system(("cd " + dir.path() +
                           " && convert -size 40x30 xc:'#204060' -fill '#ffcc00' -draw 'rectangle 2,2 12,12' a.png"
                           " && convert -size 40x30 xc:'#204060' -fill '#ffcc00' -draw 'rectangle 8,6 18,16' -type TrueColor BMP3:b.bmp"
                           " && convert -size 40x30 gradient:red-blue -quality 90 c.jpg").c_str()),
              0);
    ProcessResult r = RunProcess({Kalimbra(), "anim", "-o", "out.anim", "a.png", "b.bmp", "c.jpg"}, InDir(dir));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("wrote out.anim: 3 frames of 40x30"), std::string::npos) << r.out;

    // What the reader gives is what the maker's quantisation made of the pictures.
    RgbFrames rgb;
    std::string problem;
    // Full paths are needed here because the test process, unlike the command, does not run in the
    // temporary directory. Reading the files back also matters because JPEG is lossy, so the
    // pixels of c.jpg cannot be predicted from the drawing command.
    ASSERT_TRUE(animtool::ReadFrames({dir.File("a.png"), dir.File("b.bmp"), dir.File("c.jpg")}, &rgb, &problem));
    EXPECT_EQ(rgb.frames[0], LoadPixels(dir.File("a.png")));
    // The command above was given no --planes, so this also checks that it uses 8 planes by
    // default.
    const IndexedFrames expected = animtool::Quantise(rgb, 8);
    AnimDecoderHandle d;
    ASSERT_EQ(OpenAnimDecoder(dir.File("out.anim").c_str(), &d), kOk);
    ASSERT_EQ(d->frameCount, 3);
    for (int k = 0; k < 3; ++k) {
        const uint32_t* p = DecodeAnimFrame(d.get(), k);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(p, p + 40 * 30), expected.Pixels(static_cast<size_t>(k))) << "frame " << k;
    }
}

TEST(AnimCommand, AnAnimatedGifGivesAllItsFrames) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick is missing";
    TempDir dir;
    // The white box moves 4 pixels per frame, covering columns 0 to 5, then 4 to 9, 8 to 13 and 12
    // to 17, all inside the width of 24.
    ASSERT_EQ(std::system(("cd " + dir.path() +
                           " && for i in 0 1 2 3; do convert -size 24x16 xc:black -fill white"
                           " -draw \"rectangle $((i*4)),2 $((i*4+5)),9\" f$i.png; done"
                           " && convert -delay 5 f0.png f1.png f2.png f3.png -loop 0 moving.gif").c_str()),
              0);
    // The pictures are only black and white, so one plane holds them exactly and the frames can be
    // compared with the source PNG files directly.
    ProcessResult r = RunProcess({Kalimbra(), "anim", "--planes", "1", "-o", "gif.anim", "moving.gif"}, InDir(dir));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    AnimDecoderHandle d;
    ASSERT_EQ(OpenAnimDecoder(dir.File("gif.anim").c_str(), &d), kOk);
    ASSERT_EQ(d->frameCount, 4);
    for (int k = 0; k < 4; ++k) {
        const uint32_t* p = DecodeAnimFrame(d.get(), k);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(p, p + 24 * 16), LoadPixels(dir.File("f" + std::to_string(k) + ".png")))
            << "frame " << k;
    }
}

TEST(AnimCommand, WrongArgumentsAndPicturesAreReported) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick is missing";
    TempDir dir;
    ASSERT_EQ(std::system(("cd " + dir.path() + " && convert -size 10x10 xc:red a.png && convert -size 12x10 xc:red b.png").c_str()), 0);
    // Status 2 stands for a command line that makes no sense, status 1 for files that cannot be
    // read, do not match in size or cannot be written.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"a.png"}, 2, "name the output file with -o"},
        {{"-o", "x.anim"}, 2, "name at least one picture"},
        {{"--planes", "9", "-o", "x.anim", "a.png"}, 2, "--planes needs a number from 1 to 8"},
        {{"--frames", "2", "-o", "x.anim", "a.png"}, 2, "unknown option --frames"},
        {{"-o", "x.anim", "a.png", "b.png"}, 1, "b.png is 12x10, the first frame 10x10"},
        {{"-o", "x.anim", "missing.png"}, 1, "Cannot read file"},
        {{"-o", "no/such/dir/x.anim", "a.png"}, 1, "cannot write no/such/dir/x.anim"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{Kalimbra(), "anim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ProcessResult r = RunProcess(argv, InDir(dir));
        EXPECT_EQ(r.exitStatus, c.status) << c.says;
        // Looks for a fragment only, so the rest of the message may change freely.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Help that was asked for is not an error: it goes to standard output with status 0.
    ProcessResult help = RunProcess({Kalimbra(), "anim", "--help"}, InDir(dir));
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("usage: kalimbra anim"), std::string::npos);
}

}  // namespace
}  // namespace kal::test
