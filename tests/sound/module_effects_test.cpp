// The replayer's effects on tiny hand-made modules, tick by tick: the
// periods, volumes and rows that Protracker's effects give.
#include <gtest/gtest.h>

#include "module_builder.h"
#include "module_timeline.h"
#include "sound/module_replayer.h"
#include "sound/module_tables.h"

namespace kal::test {
namespace {

// Plays a built module by ticks without rendering audio. The player keeps its state between calls,
// so a second call of Periods, Volumes or Rows continues where the last one stopped.
struct TickRun {
    explicit TickRun(const ModuleBuilder& b) : player(LoadSong(b.Build())) {}
    // The voice's period (or volume) as heard in each of the next ticks.
    std::vector<int> Periods(int channel, int ticks) {
        std::vector<int> out;
        for (int i = 0; i < ticks; ++i) {
            player.AdvanceTick();
            out.push_back(player.Voice(channel).outPeriod);
        }
        return out;
    }
    std::vector<int> Volumes(int channel, int ticks) {
        std::vector<int> out;
        for (int i = 0; i < ticks; ++i) {
            player.AdvanceTick();
            out.push_back(player.Voice(channel).outVolume);
        }
        return out;
    }
    // (position, row) of each row read in the next ticks.
    std::vector<std::pair<int, int>> Rows(int ticks) {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < ticks; ++i) {
            // The count of rows read is compared, not the position, so a row that is read twice in
            // a row, as after a jump to itself, is listed twice.
            const uint64_t before = player.RowsRead();
            player.AdvanceTick();
            if (player.RowsRead() != before) out.push_back({player.SongPosition(), player.PatternRow()});
        }
        return out;
    }
    ModuleReplayer player;
};

using Rows = std::vector<std::pair<int, int>>;
using Ints = std::vector<int>;

// The sample has volume 40, which leaves room to slide both ways, and loops over all its 4000
// bytes (2000 words), so a note does not run out during a test.
ModuleBuilder WithSample() {
    ModuleBuilder b;
    b.FlatSample(1, 4000, 32, 40, 0, 2000);
    return b;
}

TEST(ModuleTables, PeriodRowsFallByNoteAndFinetunesLieBetween) {
    EXPECT_EQ(kPeriodTable[0][0], 856);
    EXPECT_EQ(kPeriodTable[0][35], 113);
    // Notes must differ strictly, while neighbouring finetunes may share a period, as rounding
    // leaves no room between them for high notes.
    for (int ft = 0; ft < kFinetunes; ++ft)
        for (int n = 1; n < kPeriodNotes; ++n) EXPECT_LT(kPeriodTable[ft][n], kPeriodTable[ft][n - 1]) << ft << " " << n;
    // Finetune 1..7 sharpen, 8..15 (-8..-1) flatten, in order around 0.
    for (int n = 0; n < kPeriodNotes; ++n) {
        for (int ft = 1; ft < 7; ++ft) EXPECT_GE(kPeriodTable[ft][n], kPeriodTable[ft + 1][n]);
        EXPECT_LE(kPeriodTable[15][n], kPeriodTable[14][n]);
        EXPECT_GE(kPeriodTable[15][n], kPeriodTable[0][n]);
    }
    EXPECT_EQ(kVibratoSine[16], 255);
    EXPECT_EQ(kInvertLoopSpeeds[15], 128);
}

// Parameters below 0x20 set the speed, the others the tempo. A tick lasts 240000 / tempo
// half-frames, rounded down: 1920 at tempo 125, and 941 at 255 from 941.18.
TEST(ModuleSpeed, StartsAtSpeedSixTempo125AndFollowsF) {
    struct Case {
        int param, speed, tempo, halfFrames;
    };
    const Case cases[] = {
        {0x06, 6, 125, 1920}, {0x7D, 6, 125, 1920}, {0x01, 1, 125, 1920}, {0x1F, 31, 125, 1920},
        {0x20, 6, 32, 7500},  {0xFF, 6, 255, 941},  {0x96, 6, 150, 1600},
    };
    for (const Case& c : cases) {
        TickRun r(WithSample().Effect(0, 0, 0, 0xF, c.param));
        // The effect is not applied on loading; the first tick reads row 0 and takes it.
        EXPECT_EQ(r.player.Speed(), 6);
        r.player.AdvanceTick();
        EXPECT_EQ(r.player.Speed(), c.speed) << c.param;
        EXPECT_EQ(r.player.Tempo(), c.tempo) << c.param;
        EXPECT_EQ(r.player.HalfFramesPerTick(), c.halfFrames) << c.param;
    }
}

// A speed already counts for the row that sets it: row 0 lasts 3 ticks, and row 1 and those after
// it last 2.
TEST(ModuleSpeed, RowsLastSpeedTicks) {
    TickRun r(WithSample().Effect(0, 0, 0, 0xF, 3).Effect(0, 1, 1, 0xF, 2));
    // Rows read at ticks 0, 3, 5, 7.
    std::vector<int> readAt;
    for (int t = 0; t < 8; ++t) {
        const uint64_t before = r.player.RowsRead();
        r.player.AdvanceTick();
        if (r.player.RowsRead() != before) readAt.push_back(t);
    }
    EXPECT_EQ(readAt, (Ints{0, 3, 5, 7}));
}

// The parameter's high digit counts tens and the low digit ones, even above 9: 0x15 gives 15, and
// 0x0F gives 0 * 10 + 15 = 15. Results above 63 give row 0, as 0x64 does.
TEST(ModuleSequence, PatternBreakGoesToTheDecimalRowOfTheNextPosition) {
    struct Case {
        int param, row;
    };
    const Case cases[] = {{0x00, 0}, {0x15, 15}, {0x63, 63}, {0x64, 0}, {0x0F, 15}, {0x99, 0}};
    for (const Case& c : cases) {
        ModuleBuilder b = WithSample();
        b.Orders({0, 1}).Effect(0, 1, 2, 0xD, c.param).Effect(0, 0, 0, 0xF, 1);
        TickRun r(b);
        EXPECT_EQ(r.Rows(3), (Rows{{0, 0}, {0, 1}, {1, c.row}})) << std::hex << c.param;
    }
}

// Channels are handled from left to right. In the first case the break keeps the jump's position 2
// and changes only the row; in the second the jump overrides both.
TEST(ModuleSequence, PositionJumpAndBreakOnOneRowFollowChannelOrder) {
    struct Case {
        const char* name;
        int jumpChannel, breakChannel;
        std::pair<int, int> target;
    };
    // A later break sets the row; a later jump resets it to 0.
    const Case cases[] = {{"jump then break", 0, 1, {2, 5}}, {"break then jump", 1, 0, {2, 0}}};
    for (const Case& c : cases) {
        ModuleBuilder b = WithSample();
        b.Orders({0, 1, 2}).Effect(0, 0, 3, 0xF, 1).Effect(0, 1, c.jumpChannel, 0xB, 2).Effect(0, 1, c.breakChannel, 0xD, 5);
        TickRun r(b);
        EXPECT_EQ(r.Rows(3), (Rows{{0, 0}, {0, 1}, c.target})) << c.name;
        EXPECT_FALSE(r.player.Ended());
    }
}

TEST(ModuleSequence, JumpPastTheSongAndTheLastPositionEndTheSong) {
    ModuleBuilder jump = WithSample();
    // Position 9 does not exist in a song of two positions, so play wraps to position 0 and the
    // song counts as ended.
    jump.Orders({0, 1}).Effect(0, 0, 0, 0xF, 1).Effect(0, 0, 1, 0xB, 9);
    TickRun r(jump);
    EXPECT_EQ(r.Rows(2), (Rows{{0, 0}, {0, 0}}));
    EXPECT_TRUE(r.player.Ended());

    ModuleBuilder last = WithSample();
    // Position 1 is entered by a jump from row 1, and its last row carries a break that leads past
    // the last position.
    last.Orders({0, 1}).Effect(0, 0, 0, 0xF, 1).Effect(1, 63, 0, 0xD, 0).Effect(0, 1, 0, 0xB, 1);
    TickRun s(last);
    EXPECT_EQ(s.Rows(4), (Rows{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_FALSE(s.player.Ended());
    // Two of position 1's 64 rows are already read, so 62 more ticks at speed 1 reach row 63. The
    // end is flagged there, before play wraps.
    s.Rows(62);
    EXPECT_TRUE(s.player.Ended());
    EXPECT_EQ(s.player.SongPosition(), 1);  // row 63 still plays
    EXPECT_EQ(s.Rows(1), (Rows{{0, 0}}));
}

TEST(ModuleSequence, PatternLoopRepeatsItsRows) {
    ModuleBuilder b = WithSample();
    // E60 marks row 1 as the loop start and E62 on row 3 goes back twice, so rows 1 to 3 play
    // three times. Both stand in the same channel.
    b.Effect(0, 0, 0, 0xF, 1).Effect(0, 1, 2, 0xE, 0x60).Effect(0, 3, 2, 0xE, 0x62);
    TickRun r(b);
    EXPECT_EQ(r.Rows(11), (Rows{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 1}, {0, 2}, {0, 3}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
}

// With no E60 before it, E61 goes back to row 0 once; when row 1 comes round again the count is
// used up and row 2 follows.
TEST(ModuleSequence, PatternLoopWithoutStartGoesToRowZeroOfThePattern) {
    ModuleBuilder b = WithSample();
    b.Effect(0, 0, 0, 0xF, 1).Effect(0, 1, 1, 0xE, 0x61);
    TickRun r(b);
    EXPECT_EQ(r.Rows(5), (Rows{{0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 2}}));
}

TEST(ModuleSequence, PatternDelayHoldsTheRowWithoutRetriggering) {
    ModuleBuilder b = WithSample();
    b.Effect(0, 0, 0, 0xF, 2).Note(0, 1, 0, kC2, 1, 0xE, 0xE2);
    // Rendered rather than only ticked, because the sample position moves only when audio is
    // produced.
    ModuleReplayer p(LoadSong(b.Build()));
    std::vector<int16_t> frames(960 * 2);
    std::vector<int> readAt;
    uint32_t lastPos = 0;
    for (int t = 0; t < 12; ++t) {
        const uint64_t before = p.RowsRead();
        p.Render(frames.data(), 960);  // one tick
        if (p.RowsRead() != before) readAt.push_back(t);
        // Row 1 starts its note at tick 2 and is held to tick 7. A note started again by the delay
        // would set the position back.
        if (t > 2 && t < 8) {
            EXPECT_GT(p.Voice(0).pos, lastPos) << "tick " << t;
        }
        lastPos = p.Voice(0).pos;
    }
    // Row 1 (EE2) lasts three rows of two ticks: row 2 is read at tick 8.
    EXPECT_EQ(readAt, (Ints{0, 2, 8, 10}));
    EXPECT_EQ(p.PatternRow(), 3);
}

// Protracker moves the row pointer while the delay holds the row, so the
// break lands one row further (the peer test agrees).
TEST(ModuleSequence, PatternDelayWithBreakLandsOneRowPastTheBreak) {
    ModuleBuilder b = WithSample();
    b.Orders({0, 1}).Effect(0, 0, 0, 0xF, 1).Effect(0, 0, 1, 0xE, 0xE1).Effect(0, 0, 2, 0xD, 0x16);
    TickRun r(b);
    // Four ticks give only three rows: at speed 1 the delay holds row 0 for a second tick. The
    // break to row 16 then arrives at row 17.
    EXPECT_EQ(r.Rows(4), (Rows{{0, 0}, {1, 17}, {1, 18}}));
}

// At speed 6 a row has one first tick and five later ones. A04 thus goes from 40 to 40 - 5 * 4 =
// 20, and the seventh value belongs to the next row, which has no effect and keeps the volume. The
// fine slides act on the first tick alone.
TEST(ModuleEffects, VolumeSlidesRunOnTheTicksAfterTheFirst) {
    struct Case {
        const char* name;
        int effect, param;
        Ints volumes;
    };
    const Case cases[] = {
        {"A down 4", 0xA, 0x04, {40, 36, 32, 28, 24, 20, 20}},
        {"A up 9 stops at 63", 0xA, 0x90, {40, 49, 58, 63, 63, 63, 63}},
        {"A up wins over down", 0xA, 0x13, {40, 41, 42, 43, 44, 45, 45}},
        {"A down past zero", 0xA, 0x0F, {40, 25, 10, 0, 0, 0, 0}},
        {"EA fine up once", 0xE, 0xA5, {45, 45, 45, 45, 45, 45, 45}},
        {"EB fine down once", 0xE, 0xB5, {35, 35, 35, 35, 35, 35, 35}},
        {"C sets, at most 63", 0xC, 0x50, {63, 63, 63, 63, 63, 63, 63}},
        {"C sets", 0xC, 0x10, {16, 16, 16, 16, 16, 16, 16}},
        {"EC2 cuts at tick 2", 0xE, 0xC2, {40, 40, 0, 0, 0, 0, 0}},
        {"EC0 cuts at once", 0xE, 0xC0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TickRun r(WithSample().Note(0, 0, 0, kC2, 1, c.effect, c.param));
        EXPECT_EQ(r.Volumes(0, 7), c.volumes) << c.name;
    }
}

// A sample header may say 64, but the voice's volume is limited to 63, the same limit the slides
// and effect C meet above.
TEST(ModuleEffects, SampleVolumeOf64PlaysAs63) {
    ModuleBuilder b;
    b.FlatSample(1, 100, 10, 64).Note(0, 0, 0, kC2, 1);
    TickRun r(b);
    EXPECT_EQ(r.Volumes(0, 1), (Ints{63}));
}

// Slides skip the first tick and keep to 113..856. Arpeggio cycles through the note and its two
// offsets in semitones; CF on C-3 asks for 12 and 15 notes up, beyond the table, and both give its
// last period, 113. A finetune effect looks the note up in another row of the period table, so 428
// becomes 425 or 453.
TEST(ModuleEffects, PeriodEffectsTickByTick) {
    struct Case {
        const char* name;
        int period, effect, param;
        Ints periods;  // speed 6
    };
    const Case cases[] = {
        {"arpeggio 0 3 7", kC2, 0x0, 0x37, {428, 360, 285, 428, 360, 285}},
        {"arpeggio past the top note", kC3, 0x0, 0xCF, {214, 113, 113, 214, 113, 113}},
        {"portamento up", kC2, 0x1, 0x10, {428, 412, 396, 380, 364, 348}},
        {"portamento up stops at 113", 120, 0x1, 0x05, {120, 115, 113, 113, 113, 113}},
        {"portamento down stops at 856", 808, 0x2, 0x20, {808, 840, 856, 856, 856, 856}},
        {"fine portamento up", kC2, 0xE, 0x14, {424, 424, 424, 424, 424, 424}},
        {"fine portamento down", kC2, 0xE, 0x23, {431, 431, 431, 431, 431, 431}},
        // 4 8F: sine at positions 0, 8, 16, 24, 32 times 15 / 128.
        {"vibrato", kC2, 0x4, 0x8F, {428, 428, 449, 457, 449, 428}},
        {"finetune 1 note", kC2, 0xE, 0x51, {425, 425, 425, 425, 425, 425}},
        {"finetune -8 note", kC2, 0xE, 0x58, {453, 453, 453, 453, 453, 453}},
    };
    for (const Case& c : cases) {
        TickRun r(WithSample().Note(0, 0, 0, c.period, 1, c.effect, c.param));
        EXPECT_EQ(r.Periods(0, 6), c.periods) << c.name;
    }
}

// The slide moves 64 a tick after the first and stops at its target: 236 - 64 would be 172, so it
// stays at 214. The target note has no sample number and must not start the voice again.
TEST(ModuleEffects, TonePortamentoSlidesToTheNoteWithoutRestarting) {
    ModuleBuilder b = WithSample();
    b.Note(0, 0, 0, kC2, 1).Note(0, 1, 0, kC3, 0, 0x3, 0x40).Note(0, 2, 0, kC2, 0, 0x3, 0x00);
    TickRun r(b);
    std::vector<int16_t> frames(960 * 2 * 6);
    // Moves the sample position off 0. The ticks that follow render nothing, so a changed position
    // could come only from a restart.
    r.player.Render(frames.data(), 960 * 6);  // row 0
    const uint32_t pos = r.player.Voice(0).pos;
    ASSERT_GT(pos, 0u);
    EXPECT_EQ(r.Periods(0, 6), (Ints{428, 364, 300, 236, 214, 214}));
    EXPECT_EQ(r.player.Voice(0).pos, pos);
    // Speed remembered; back down.
    EXPECT_EQ(r.Periods(0, 6), (Ints{214, 278, 342, 406, 428, 428}));
}

// E31 on row 0 switches glissando on, and it holds for the slide on row 1. Rounding changes only
// the period heard: the slide goes on from the exact 396 to 364, where going on from the rounded
// 381 would give 349.
TEST(ModuleEffects, GlissandoRoundsTonePortamentoToNotes) {
    ModuleBuilder b = WithSample();
    b.Note(0, 0, 0, kC2, 1, 0xE, 0x31).Note(0, 1, 0, kC3, 0, 0x3, 0x20);
    TickRun r(b);
    r.Periods(0, 6);
    // Internal periods 396, 364, 332, 300, 268 heard as the notes at or below.
    EXPECT_EQ(r.Periods(0, 6), (Ints{428, 381, 360, 320, 285, 254}));
}

// ED3 holds the note back until tick 3. The voice has played nothing before, so it stays inactive
// until then.
TEST(ModuleEffects, NoteDelayStartsTheNoteOnItsTick) {
    ModuleBuilder b = WithSample();
    b.Note(0, 0, 0, kC2, 1, 0xE, 0xD3);
    TickRun r(b);
    std::vector<bool> active;
    for (int t = 0; t < 5; ++t) {
        r.player.AdvanceTick();
        active.push_back(r.player.Voice(0).active);
    }
    EXPECT_EQ(active, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(r.player.Voice(0).period, kC2);
}

TEST(ModuleEffects, RetriggerRestartsTheSampleEveryYTicks) {
    ModuleBuilder b = WithSample();
    b.Note(0, 0, 0, kC2, 1, 0xE, 0x92);
    ModuleReplayer player(LoadSong(b.Build()));
    std::vector<int16_t> frames(960 * 2);
    std::vector<bool> restarted;
    for (int t = 0; t < 6; ++t) {
        player.Render(frames.data(), 960);  // one tick each
        // One tick is 1920 half-frame steps. The position equals that many steps only if the
        // sample started from 0 within this very tick.
        restarted.push_back(player.Voice(0).pos == player.Voice(0).step * 1920);
    }
    EXPECT_EQ(restarted, (std::vector<bool>{true, false, true, false, true, false}));
}

// The offset counts 256 bytes and positions carry 14 fraction bits. 904 starts at byte 1024; 909
// asks for 2304, beyond the 2048 bytes, and is held to the end of the sample.
TEST(ModuleEffects, SampleOffsetStartsInsideTheSample) {
    ModuleBuilder b;
    b.FlatSample(1, 2048, 10).FlatSample(2, 2048, 10, 64, 256, 512);
    b.Note(0, 0, 0, kC2, 1, 0x9, 0x04).Note(0, 0, 1, kC2, 1, 0x9, 0x09).Note(0, 1, 1, kC2, 2, 0x9, 0x00);
    ModuleReplayer p(LoadSong(b.Build()));
    p.AdvanceTick();
    EXPECT_EQ(p.Voice(0).pos, 1024u << 14);
    EXPECT_EQ(p.Voice(1).pos, 2048u << 14);  // past the end: the note is over
    // With the tick above these five fill row 0's six, so the next AdvanceTick reads row 1.
    std::vector<int16_t> frames(960 * 2 * 5);
    p.Render(frames.data(), 960 * 5);
    EXPECT_FALSE(p.Voice(1).active);
    p.AdvanceTick();  // 900 again from memory, into a looped sample: its loop
    // The second sample loops over bytes 512 to 1535. An offset past its end starts at the loop's
    // end, 1536, and the first rendered frames wrap it back into the loop.
    EXPECT_EQ(p.Voice(1).pos, 1536u << 14);
    p.Render(frames.data(), 10);
    EXPECT_GE(p.Voice(1).pos, 512u << 14);
    EXPECT_LT(p.Voice(1).pos, 1536u << 14);
    EXPECT_TRUE(p.Voice(1).active);
}

// The low bit of the parameter decides, so E02 switches the filter on just as E00 does. The
// setting is taken from whichever channel carries the effect.
TEST(ModuleEffects, FilterSwitchesOnWithE00AndOffWithE01) {
    ModuleBuilder b = WithSample();
    b.Effect(0, 0, 0, 0xF, 1).Effect(0, 1, 1, 0xE, 0x00).Effect(0, 2, 2, 0xE, 0x01).Effect(0, 3, 3, 0xE, 0x02);
    TickRun r(b);
    std::vector<bool> on;
    for (int t = 0; t < 4; ++t) {
        r.player.AdvanceTick();
        on.push_back(r.player.FilterOn());
    }
    EXPECT_EQ(on, (std::vector<bool>{false, true, false, true}));
}

// The loop position moves on before a byte is flipped, so byte 17 comes first and 16 is left for
// the wrap. Flipping inverts all bits: 20 becomes -21.
TEST(ModuleEffects, InvertLoopFlipsLoopBytesUntilRestart) {
    ModuleBuilder b;
    b.FlatSample(1, 64, 20, 64, 8, 8).Note(0, 0, 0, kC2, 1, 0xE, 0xFF);
    TickRun r(b);
    r.player.AdvanceTick();
    r.player.AdvanceTick();
    // Speed 15 adds 128 a tick: one byte of the loop (16..31) each tick.
    const std::vector<int8_t>& bytes = r.player.SampleBytes();
    EXPECT_EQ(bytes[17], -21);
    EXPECT_EQ(bytes[18], -21);
    EXPECT_EQ(bytes[16], 20);
    EXPECT_EQ(bytes[19], 20);
    // The player flips its own copy of the sample bytes; the loaded song keeps the originals, from
    // which Restart can bring them back.
    EXPECT_EQ(r.player.Song().sampleData[17], 20);
    r.player.Restart();
    EXPECT_EQ(r.player.SampleBytes()[17], 20);
}

// F00 on row 2 flags the end but is not taken as a speed: the speed stays 1 and row 3 follows on
// the next tick.
TEST(ModuleEffects, SpeedZeroEndsTheSongAndPlayGoesOn) {
    ModuleBuilder b = WithSample();
    b.Effect(0, 0, 0, 0xF, 1).Effect(0, 2, 0, 0xF, 0);
    TickRun r(b);
    r.Rows(2);
    EXPECT_FALSE(r.player.Ended());
    EXPECT_EQ(r.Rows(2), (Rows{{0, 2}, {0, 3}}));
    EXPECT_TRUE(r.player.Ended());
    EXPECT_EQ(r.player.Speed(), 1);
}

TEST(ModulePositions, SetSongPositionContinuesAtRowZeroWithTheNextTick) {
    ModuleBuilder b = WithSample();
    b.Orders({0, 1, 2, 3});
    TickRun r(b);
    // At speed 6 five rows take 30 ticks, so tick 31 reads row 5. The jump below then cuts that
    // row short after one tick.
    r.Rows(6 * 5 + 1);
    EXPECT_EQ(r.player.PatternRow(), 5);
    r.player.SetSongPosition(2);
    // The new position is reported at once, before a tick has read its row, so a caller that asks
    // straight after the jump does not see the old one.
    EXPECT_EQ(r.player.SongPosition(), 2);
    EXPECT_EQ(r.player.PatternRow(), 0);
    // The first tick reads row 0 of position 2 and the seventh reads row 1: the new row gets its
    // full six ticks.
    EXPECT_EQ(r.Rows(7), (Rows{{2, 0}, {2, 1}}));
}

}  // namespace
}  // namespace kal::test
