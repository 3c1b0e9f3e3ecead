// The mixer driven directly, period by period, as a device would: what
// comes out, and when loops, ends and cut passes happen.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sound/mixer.h"
#include "sound/sound_events.h"

namespace kal {
namespace {

// The mixer's channels, the event queue and the handler flags are shared by the whole process, so
// each test starts from a reset state and leaves one behind.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMixer();
        ClearSoundEvents();
        // An event without an installed handler is not queued, so tests that count events need all
        // three switched on.
        for (SoundEventType t : {SoundEventType::SampleEnd, SoundEventType::SampleLoop, SoundEventType::MusicEnd})
            SetSoundHandlerInstalled(t, true);
    }
    void TearDown() override {
        // An endless play is still on its channel when the test body returns, although the PCM it
        // points to was a local there. The reset drops it before a later test renders.
        ResetMixer();
        ClearSoundEvents();
        for (SoundEventType t : {SoundEventType::SampleEnd, SoundEventType::SampleLoop, SoundEventType::MusicEnd})
            SetSoundHandlerInstalled(t, false);
    }

    // frames of output, rendered in periods of `period` frames.
    static std::vector<int16_t> Render(int64_t frames, int period = 480) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        // Only these calls move the mixer forward, so the tests run on frames and not on real
        // time. The last period is shortened to fit: 500 frames in periods of 480 are rendered as
        // 480 and 20.
        for (int64_t done = 0; done < frames;) {
            int n = static_cast<int>(std::min<int64_t>(period, frames - done));
            MixerRender(nullptr, out.data() + 2 * done, n);
            done += n;
        }
        return out;
    }

    // Empties the queue, so a second call returns only what was queued since the first.
    static std::vector<SoundEvent> Events() {
        std::vector<SoundEvent> events;
        SoundEvent e;
        while (NextSoundEvent(&e)) events.push_back(e);
        return events;
    }

    // A sawtooth between -10000 and 10004. Neighbouring samples differ, so a shifted frame or
    // swapped sides would show. A zero can occur inside it, which is harmless because SoundEnd
    // searches from the back.
    static SamplePcm Ramp(int channels, uint32_t frames) {
        SamplePcm pcm;
        pcm.Allocate(channels, frames);
        for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i)
            pcm.samples[i] = static_cast<int16_t>((i * 37) % 20000 - 10000 + (i & 1) * 5);
        pcm.SetGuard();
        return pcm;
    }

    // A count of 0 plays without end. A time of 0 ms or more sets the length in place of the
    // count, and -1 means no time limit. Returns the channel, or -1 when none is free. Starting
    // affects every prepared channel, not just this one.
    static int Play(const SamplePcm& pcm, int id, int frequency, int times = 1, int timeMs = -1) {
        SamplePlay p;
        p.pcm = &pcm;
        p.id = id;
        p.frequency = frequency;
        p.fallbackFrequency = frequency;
        p.times = times;
        p.timeMs = timeMs;
        int channel = PrepareSampleChannel(p);
        StartPreparedChannels();
        return channel;
    }

    // Index of the first frame after which the output is silent for good.
    static size_t SoundEnd(const std::vector<int16_t>& out) {
        size_t end = out.size();
        while (end > 0 && out[end - 1] == 0) --end;
        // Counts samples, then rounds up to frames, so a last frame that sounds only on the left
        // still counts. Output that is silent throughout gives 0.
        return (end + 1) / 2;
    }
};

// The time is in milliseconds since the play began, and starts is the number of passes begun so
// far, the current one included.
bool SameEvent(const SoundEvent& e, SoundEventType type, int id, int time, int starts) {
    return e.type == type && e.id == id && e.time == time && e.starts == starts;
}

TEST_F(MixerTest, ASampleAtTheDeviceRateAndFullVolumeIsItsPcm) {
    for (int channels : {1, 2}) {
        SamplePcm pcm = Ramp(channels, 5000);
        Play(pcm, 1, kMixRate);
        // 5000 is not a multiple of 512, so the sample ends inside a period and the rest of that
        // period must be silent.
        std::vector<int16_t> out = Render(6000, 512);
        for (uint32_t i = 0; i < pcm.frames; ++i) {
            int16_t left = pcm.samples[i * channels];
            // For mono this is the same sample as the left one, so both sides must carry it.
            int16_t right = pcm.samples[i * channels + (channels - 1)];
            ASSERT_EQ(out[2 * i], left) << channels << " channels, frame " << i;
            ASSERT_EQ(out[2 * i + 1], right) << channels << " channels, frame " << i;
        }
        for (size_t i = 2 * pcm.frames; i < out.size(); ++i) ASSERT_EQ(out[i], 0);
        // The channel is given back at the end, which is why the second round finds channel 0 free
        // again.
        EXPECT_EQ(ChannelStateAt(0), ChannelState::Free);
        ClearSoundEvents();
    }
}

TEST_F(MixerTest, PassesQueueLoopEventsAndTheLastAnEndEvent) {
    SamplePcm pcm = Ramp(1, 24000);  // 500 ms at 48000 Hz
    Play(pcm, 7, kMixRate, 3);
    std::vector<int16_t> out = Render(80000);
    // Three passes of 24000 frames; the remaining 8000 of the 80000 are silent.
    EXPECT_EQ(SoundEnd(out), 72000u);
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 4u);
    // The first pass queues a loop event too, at time 0. The end event comes on top of the three
    // and still reports 3 starts.
    EXPECT_TRUE(SameEvent(e[0], SoundEventType::SampleLoop, 7, 0, 1));
    EXPECT_TRUE(SameEvent(e[1], SoundEventType::SampleLoop, 7, 500, 2));
    EXPECT_TRUE(SameEvent(e[2], SoundEventType::SampleLoop, 7, 1000, 3));
    EXPECT_TRUE(SameEvent(e[3], SoundEventType::SampleEnd, 7, 1500, 3));
}

TEST_F(MixerTest, ATimedPlayCutsItsLastPass) {
    SamplePcm pcm = Ramp(1, 24000);
    // The count of 1 does not limit a timed play: 1200 ms are 57600 frames, which is two full
    // passes and 9600 frames of a third.
    Play(pcm, 2, kMixRate, 1, 1200);
    std::vector<int16_t> out = Render(70000);
    EXPECT_EQ(SoundEnd(out), 57600u);  // 1200 ms
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(SameEvent(e[2], SoundEventType::SampleLoop, 2, 1000, 3));
    EXPECT_TRUE(SameEvent(e[3], SoundEventType::SampleEnd, 2, 1200, 3));
}

TEST_F(MixerTest, ATimeShorterThanOnePassCutsTheFirst) {
    SamplePcm pcm = Ramp(2, 24000);
    Play(pcm, 3, kMixRate, 1, 200);
    std::vector<int16_t> out = Render(30000);
    // 200 ms at 48 frames per millisecond.
    EXPECT_EQ(SoundEnd(out), 9600u);
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(SameEvent(e[1], SoundEventType::SampleEnd, 3, 200, 1));
}

TEST_F(MixerTest, EventsAreQueuedOnlyWithAHandler) {
    SetSoundHandlerInstalled(SoundEventType::SampleLoop, false);
    SamplePcm pcm = Ramp(1, 4800);
    Play(pcm, 1, kMixRate, 2);
    Render(20000);
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 1u);
    // The second pass is counted in starts even though its loop event was not queued.
    EXPECT_TRUE(SameEvent(e[0], SoundEventType::SampleEnd, 1, 200, 2));
}

TEST_F(MixerTest, AnEndlessLoopKeepsPlaying) {
    SamplePcm pcm = Ramp(1, 480);
    Play(pcm, 1, kMixRate, 0);
    // 48000 frames are exactly 100 passes of 480, so the render stops right on a loop point.
    std::vector<int16_t> out = Render(48000);
    EXPECT_EQ(SoundEnd(out), 48000u);
    EXPECT_EQ(ChannelStateAt(0), ChannelState::SamplePlaying);
    // One loop event per pass: a hundred, and the one of the pass that
    // begins with the next frame.
    EXPECT_EQ(PendingSoundEvents(), 101u);
}

TEST_F(MixerTest, APitchChangesHowLongAPassLasts) {
    SamplePcm pcm = Ramp(1, 24000);
    Play(pcm, 1, 24000);  // half the device's rate: twice as long
    std::vector<int16_t> out = Render(100000);
    EXPECT_EQ(SoundEnd(out), 48000u);
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 2u);
    // Event times follow the output, not the sample's own length at the device rate: 24000 frames
    // at 24000 Hz end at 1000 ms, not 500.
    EXPECT_TRUE(SameEvent(e[1], SoundEventType::SampleEnd, 1, 1000, 1));
}

TEST_F(MixerTest, TheOutputDoesNotDependOnThePeriods) {
    SamplePcm a = Ramp(1, 3001), b = Ramp(2, 777);
    std::vector<int16_t> whole, pieces;
    std::vector<SoundEvent> wholeEvents, pieceEvents;
    for (int pass = 0; pass < 2; ++pass) {
        ResetMixer();
        // At these rates a pass does not fill a whole number of output frames: 777 frames at 11025
        // Hz last about 3382.9. The fraction must carry over a loop in the same way wherever a
        // period is cut.
        Play(a, 1, 44100, 3);
        Play(b, 2, 11025, 0);
        std::vector<int16_t> out;
        if (pass == 0) {
            out = Render(20000, 20000);
        } else {
            std::mt19937 rng(5);
            std::uniform_int_distribution<int> size(1, 1500);
            for (int64_t done = 0; done < 20000;) {
                int n = static_cast<int>(std::min<int64_t>(size(rng), 20000 - done));
                // One mixer call of exactly n frames, since the period equals the length.
                std::vector<int16_t> part = Render(n, n);
                out.insert(out.end(), part.begin(), part.end());
                done += n;
            }
        }
        (pass == 0 ? whole : pieces) = out;
        (pass == 0 ? wholeEvents : pieceEvents) = Events();
    }
    EXPECT_EQ(whole, pieces);
    // An assertion, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(wholeEvents.size(), pieceEvents.size());
    for (size_t i = 0; i < wholeEvents.size(); ++i) {
        EXPECT_TRUE(SameEvent(pieceEvents[i], wholeEvents[i].type, wholeEvents[i].id, wholeEvents[i].time,
                              wholeEvents[i].starts));
    }
}

TEST_F(MixerTest, EightChannelsAndNoMore) {
    SamplePcm pcm = Ramp(1, 100);
    // Channels are handed out from the lowest free index, so the i-th play lands on channel i.
    for (int i = 0; i < kChannelCount; ++i) EXPECT_EQ(Play(pcm, i, kMixRate, 0), i);
    SamplePlay p;
    p.pcm = &pcm;
    p.frequency = kMixRate;
    EXPECT_EQ(PrepareSampleChannel(p), -1);
    EXPECT_EQ(FreeChannelCount(), 0);
    // All channels play this same PCM, yet only the lowest of them is stopped.
    EXPECT_TRUE(StopFirstSampleChannel(&pcm));
    EXPECT_EQ(FreeChannelCount(), 1);
    EXPECT_EQ(ChannelStateAt(0), ChannelState::Free);
    EXPECT_EQ(ChannelStateAt(1), ChannelState::SamplePlaying);
}

TEST_F(MixerTest, PreparedChannelsWaitForTheStart) {
    SamplePcm pcm = Ramp(1, 1000);
    SamplePlay p;
    p.pcm = &pcm;
    p.frequency = kMixRate;
    ASSERT_EQ(PrepareSampleChannel(p), 0);
    std::vector<int16_t> silent = Render(500);
    EXPECT_EQ(SoundEnd(silent), 0u);
    EXPECT_EQ(ChannelStateAt(0), ChannelState::Prepared);
    StartPreparedChannels();
    // The 500 silent frames did not use up any of the sample: all 1000 frames are heard after the
    // start.
    EXPECT_EQ(SoundEnd(Render(2000)), 1000u);
}

TEST_F(MixerTest, AFrequencyTheDeviceCannotPlayIsIgnored) {
    SamplePcm pcm = Ramp(1, 4800);
    SamplePlay p;
    p.pcm = &pcm;
    p.frequency = -1;
    p.fallbackFrequency = 48000;
    PrepareSampleChannel(p);
    StartPreparedChannels();
    // If it were taken, the sample would be over after about 230 frames instead of 4800.
    SetSampleChannelFrequency(&pcm, 1000000);  // ignored too
    EXPECT_EQ(SoundEnd(Render(10000)), 4800u);
}

TEST_F(MixerTest, VolumeAndPanScaleEachSide) {
    SamplePcm pcm;
    pcm.Allocate(1, 1000);
    // With a constant level each output sample shows the gain directly.
    std::fill(pcm.samples.begin(), pcm.samples.end(), int16_t{10000});
    Play(pcm, 1, kMixRate, 0);
    SetSampleChannelGain(&pcm, 64, 0);  // #LEFT
    std::vector<int16_t> out = Render(100);
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[1], 0);
    SetSampleChannelGain(&pcm, 32, 128);
    out = Render(100);
    // Pan 128 gives both sides the same gain, and the product is cut to a whole number, 4503. It
    // is there from the first frame of the next render, with no fade from the old gain.
    EXPECT_EQ(out[0], 10000 * 7378 / 16384);
    EXPECT_EQ(out[1], 10000 * 7378 / 16384);
}

// A music source that counts down its frames.
class CountdownSource : public MusicSource {
public:
    explicit CountdownSource(int frames) : left_(frames) {}
    // Delivers fewer frames than asked once the count runs out, which tells the mixer that the
    // music is over. Neither side is ever 0, so SoundEnd finds the exact last frame, and the value
    // shows how many frames were left.
    int Render(int16_t* out, int frames) override {
        int n = std::min(frames, left_);
        for (int i = 0; i < n; ++i) {
            out[2 * i] = static_cast<int16_t>(left_ - i);
            out[2 * i + 1] = static_cast<int16_t>(-(left_ - i));
        }
        left_ -= n;
        return n;
    }

private:
    int left_;
};

TEST_F(MixerTest, AMusicSourcePlaysUntilItEnds) {
    CountdownSource source(3000);
    int channel = StartModuleChannel(9, &source, 64);
    ASSERT_GE(channel, 0);
    // The third period gets only 3000 - 2048 = 952 frames from the source, so the end falls inside
    // it.
    std::vector<int16_t> out = Render(4000, 1024);
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[1], -3000);
    EXPECT_EQ(out[2 * 2999], 1);
    EXPECT_EQ(SoundEnd(out), 3000u);
    EXPECT_FALSE(MusicChannelPlaying(channel, &source));
    std::vector<SoundEvent> e = Events();
    // Music queues no loop events, although their handler is installed.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, SoundEventType::MusicEnd);
    EXPECT_EQ(e[0].id, 9);
}

TEST_F(MixerTest, AStreamPlaysItsFeedAndCountsWhatWasHeard) {
    StreamFeed feed(2, kMixRate, 48000);
    std::vector<int16_t> frames(2 * 10000);
    // Values from 1 to 3000, never 0, so that silence cannot be mistaken for data.
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i % 3000 + 1);
    ASSERT_EQ(feed.Push(frames.data(), 10000), 10000u);
    int channel = StartStreamChannel(4, &feed, 64);
    std::vector<int16_t> out = Render(6000);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.end()), std::vector<int16_t>(frames.begin(), frames.begin() + 12000));
    EXPECT_TRUE(MusicChannelPlaying(channel, &feed));
    // Until this call an empty feed only means that more may come; after it, running empty ends
    // the channel.
    feed.MarkEnded();
    out = Render(6000);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 8000), std::vector<int16_t>(frames.begin() + 12000, frames.end()));
    EXPECT_EQ(SoundEnd(out), 4000u);
    // Counts frames taken from the feed, so the 2000 silent frames at the end are left out.
    EXPECT_EQ(feed.played.load(), 10000u);
    EXPECT_FALSE(MusicChannelPlaying(channel, &feed));
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, SoundEventType::MusicEnd);
}

TEST_F(MixerTest, AStreamThatRunsDryWaitsInSilenceInRealTime) {
    StreamFeed feed(1, kMixRate, 4800);
    std::vector<int16_t> frames(1000, 1234);
    feed.Push(frames.data(), 1000);
    int channel = StartStreamChannel(1, &feed, 64);
    std::vector<int16_t> out = Render(2000);
    EXPECT_EQ(SoundEnd(out), 999u);  // the last frame waits for its successor
    EXPECT_TRUE(MusicChannelPlaying(channel, &feed));
    feed.Push(frames.data(), 1000);
    feed.MarkEnded();
    out = Render(2000);
    // The frame held back earlier and the 1000 new ones. The very last needs no successor now,
    // because the feed is marked as ended.
    EXPECT_EQ(SoundEnd(out), 1001u);
    EXPECT_EQ(feed.played.load(), 2000u);
}

}  // namespace
}  // namespace kal
