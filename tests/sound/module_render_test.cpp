// What the replayer renders: levels and sides of the voices, samples that
// end or loop, the filter, and rendering that does not depend on how the
// frames are asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "module_builder.h"
#include "module_timeline.h"
#include "runtime/error_codes.h"
#include "sound/module_replayer.h"
#include "sound/music_source.h"

namespace kal::test {
namespace {

// Builds small tracker modules in memory, renders them to interleaved 16-bit stereo and compares
// the frames with levels worked out by hand. A ModuleBuilder makes the file bytes, LoadSong parses
// them, and a ModuleReplayer built on the song fills the buffer, left sample first. Some tests
// render one busy song in different ways, or go through OpenModulePlayer instead. A replayer keeps
// its place between calls, so a test that needs the start again builds a new one or calls Restart.
std::vector<int16_t> Render(ModuleReplayer& p, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    p.Render(out.data(), frames);
    return out;
}

// Channel `channel` plays a flat sample of `level` at full volume, looping.
ModuleReplayer FlatVoice(int channel, int8_t level, int period = kC2) {
    ModuleBuilder b;
    b.FlatSample(1, 2000, level, 64, 0, 1000).Note(0, 0, channel, period, 1);
    return ModuleReplayer(LoadSong(b.Build()));
}

// The negative case pins the rounding: 255 x 64 x 63 is 1028160, and shifted right by 7 it gives
// 8032 for level 64 but -8033 for -64, since the shift rounds towards minus infinity.
TEST(ModuleRender, VoicesTwoAndThreePlayLeftOneAndFourRight) {
    struct Case {
        int channel;
        int8_t level;
        int left, right;
    };
    // 255 x level x 63 >> 7 (rounding down).
    const Case cases[] = {{0, 64, 0, 8032}, {1, 64, 8032, 0}, {2, -64, -8033, 0}, {3, 127, 0, 15939}, {1, -128, -16065, 0}};
    for (const Case& c : cases) {
        ModuleReplayer p = FlatVoice(c.channel, c.level);
        const std::vector<int16_t> out = Render(p, 100);
        for (size_t f = 0; f < 100; ++f) {
            ASSERT_EQ(out[2 * f], c.left) << c.channel << " frame " << f;
            ASSERT_EQ(out[2 * f + 1], c.right) << c.channel << " frame " << f;
        }
    }
}

TEST(ModuleRender, TwoVoicesOnOneSideAdd) {
    ModuleBuilder b;
    b.FlatSample(1, 2000, 100, 64, 0, 1000).Note(0, 0, 1, kC2, 1).Note(0, 0, 2, kC2, 1);
    ModuleReplayer p(LoadSong(b.Build()));
    const std::vector<int16_t> out = Render(p, 10);
    // The voices are summed before the shift: 255 x 200 x 63 >> 7 is 25101, while two voices
    // shifted on their own would add up to 25100.
    EXPECT_EQ(out[0], (255 * 2 * 100 * 63) >> 7);
    EXPECT_EQ(out[1], 0);
}

TEST(ModuleRender, SampleWithoutLoopStopsAtItsEnd) {
    ModuleBuilder b;
    b.FlatSample(1, 100, 50).Note(0, 0, 1, kC3, 1);
    ModuleReplayer p(LoadSong(b.Build()));
    const std::vector<int16_t> out = Render(p, 1000);
    // Two half-steps of 1172874197 / (214 x 1920) per frame: 100 bytes last
    // ceil(100 x 16384 / 5708) frames.
    const size_t heard = size_t(std::ceil(100.0 * 16384 / 5708));
    // Frame 287 still reads byte 99 (287 x 5708 / 16384 = 99.99), so 288 frames sound and the next
    // one is silent.
    for (size_t f = 0; f < 1000; ++f) ASSERT_EQ(out[2 * f] != 0, f < heard) << f;
    EXPECT_FALSE(p.Voice(1).active);
}

TEST(ModuleRender, LoopedSamplePlaysOnPastItsEnd) {
    ModuleBuilder b;
    std::vector<int8_t> ramp(64);
    for (int i = 0; i < 64; ++i) ramp[size_t(i)] = int8_t(i < 32 ? 100 : i);  // loop holds 32..63
    b.Sample(1, ramp, 64, 0, 16, 16).Note(0, 0, 0, kC3, 1);
    ModuleReplayer p(LoadSong(b.Build()));
    const std::vector<int16_t> out = Render(p, 48000);
    int minLevel = 255, maxLevel = -255;
    for (size_t f = 1000; f < 48000; ++f) {
        // Undoes the mixing scale. Both steps round down, so byte 32 comes back as 31, which is
        // why the lower bound is 31. A 100 from the head of the sample would come back as 99 and
        // break the upper bound.
        const int level = out[2 * f + 1] * 128 / (255 * 63);
        minLevel = std::min(minLevel, level);
        maxLevel = std::max(maxLevel, level);
    }
    // Only loop bytes once the first pass is over.
    EXPECT_GE(minLevel, 31);
    EXPECT_LE(maxLevel, 63);
    EXPECT_TRUE(p.Voice(0).active);
}

TEST(ModuleRender, FilterSmoothsAStepAndKeepsItsLevel) {
    ModuleBuilder b;
    // The filter command sits on channel 2 and the note on channel 1: the switch acts on the whole
    // mix, not on its own voice.
    b.FlatSample(1, 2000, 64, 64, 0, 1000).Effect(0, 0, 2, 0xE, 0x00).Note(0, 0, 1, kC2, 1);
    ModuleReplayer p(LoadSong(b.Build()));
    const std::vector<int16_t> out = Render(p, 200);
    EXPECT_TRUE(p.FilterOn());
    EXPECT_LT(out[0], 8032 / 4);  // the step's first frame
    EXPECT_LT(out[2], out[4]);
    EXPECT_NEAR(out[2 * 199], 8032, 2);
}

std::vector<int16_t> RenderInBlocks(const std::vector<uint8_t>& file, size_t frames, size_t block) {
    ModuleReplayer p(LoadSong(file));
    std::vector<int16_t> out(frames * 2);
    // The last block is cut to what remains: 96000 frames in blocks of 511 end with one of 443.
    for (size_t done = 0; done < frames; done += block) p.Render(out.data() + 2 * done, std::min(block, frames - done));
    return out;
}

// Tempo 127 makes ticks of an odd number of half-frames, so ticks start
// between a frame's left and right halves.
ModuleBuilder Busy() {
    ModuleBuilder b;
    std::vector<int8_t> wave(400);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = int8_t(int(i * 37 % 256) - 128);
    b.Sample(1, wave, 50, 0, 50, 100).Sample(2, wave, 64, 3);
    b.Effect(0, 0, 3, 0xF, 127);
    for (int row = 0; row < 64; row += 2) {
        b.Note(0, row, row % 4, kC2 - row, 1 + row % 2, 0x4, 0x37);
        b.Note(0, row + 1, (row + 1) % 4, kE2, 2, 0xA, 0x02);
    }
    b.Effect(0, 9, 2, 0xE, 0x00).Effect(0, 30, 2, 0xE, 0x01);
    return b;
}

TEST(ModuleRender, OutputDoesNotDependOnBlockSize) {
    const std::vector<uint8_t> file = Busy().Build();
    const std::vector<int16_t> whole = RenderInBlocks(file, 96000, 96000);
    // Odd sizes make block ends fall at changing places within the ticks, so voice, filter or tick
    // state lost between calls would change the output.
    for (size_t block : {1u, 7u, 480u, 511u, 513u, 4096u})
        EXPECT_EQ(RenderInBlocks(file, 96000, block), whole) << "blocks of " << block;
}

TEST(ModuleRender, RestartPlaysTheSameAgain) {
    ModuleReplayer p(LoadSong(Busy().Build()));
    const std::vector<int16_t> first = Render(p, 50000);
    // By now the first row has changed the tempo and voices are in mid-play, so Restart has to put
    // back more than the song position.
    p.Restart();
    EXPECT_EQ(Render(p, 50000), first);
}

TEST(ModuleRender, RenderedRowsStartWhenTheTicksSay) {
    auto song = LoadSong(Busy().Build());
    const Timeline ticks = ReplayerTimeline(song, 3);
    const std::vector<RowStart> rendered = RenderedTimeline(song, 3, 5);
    ASSERT_GE(ticks.rows.size(), 20u);
    ASSERT_GE(rendered.size(), ticks.rows.size());
    for (size_t i = 0; i < ticks.rows.size(); ++i) {
        EXPECT_EQ(rendered[i].row, ticks.rows[i].row);
        // A row read inside a block is dated to the block's first frame, at most 4 frames early,
        // so a tolerance of 5 frames is enough.
        EXPECT_NEAR(rendered[i].seconds, ticks.rows[i].seconds, 5.0 / kModuleRate);
    }
}

TEST(ModuleMusicSource, PlaysRestartsAndMovesThroughTheSong) {
    ModuleBuilder b = Busy();
    // Four positions share one pattern, so that position 3 exists to jump to.
    b.Orders({0, 0, 0, 0});
    std::unique_ptr<ModulePlayer> player;
    ASSERT_EQ(OpenModulePlayer(b.Build(), &player), kOk);
    std::vector<int16_t> out(kMusicSourceMaxFrames * 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(player->Render(out.data(), kMusicSourceMaxFrames), kMusicSourceMaxFrames);
    EXPECT_EQ(player->SongPosition(), 0);
    EXPECT_GT(player->PatternPosition(), 0);
    player->SetSongPosition(3);
    // The new place is readable at once, before the next Render.
    EXPECT_EQ(player->SongPosition(), 3);
    EXPECT_EQ(player->PatternPosition(), 0);
    player->Render(out.data(), 100);
    EXPECT_EQ(player->SongPosition(), 3);
    player->Restart();
    EXPECT_EQ(player->SongPosition(), 0);
    EXPECT_EQ(player->PatternPosition(), 0);
}

TEST(ModuleMusicSource, RefusesWhatTheLoaderRefuses) {
    std::vector<uint8_t> file = ModuleBuilder().Build();
    // The 1084-byte header fits, but the first pattern needs 1024 bytes more, up to 2108, so the
    // file ends inside it.
    file.resize(2000);
    std::unique_ptr<ModulePlayer> player;
    EXPECT_EQ(OpenModulePlayer(file, &player), kErrShortRead);
    EXPECT_EQ(player, nullptr);
}

TEST(ModuleRender, RealModuleSoundsOnBothSides) {
    const char* path = "/usr/share/games/tecnoballz/musics/tecnoballz.mod";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    ModuleReplayer p(LoadSong(file));
    const std::vector<int16_t> out = Render(p, 48000 * 5);
    double energy[2] = {0, 0};
    for (size_t i = 0; i < out.size(); ++i) energy[i & 1] += double(out[i]) * out[i];
    for (double e : energy) {
        const double rms = std::sqrt(e / (out.size() / 2));
        EXPECT_GT(rms, 300);
        EXPECT_LT(rms, 20000);
    }
}

}  // namespace
}  // namespace kal::test
