// The mixer beside SDL2_mixer, and the latency of PlaySample, on SDL's
// audio thread with the disk driver (run by callgrind-mixer.sh).
//
//   mixer_bench ours FRAMES FILE...     our mixer plays the files (looped,
//                                       pitched and panned) until FRAMES
//                                       frames went to the device
//   mixer_bench sdlmixer FRAMES FILE... SDL2_mixer plays the same files
//                                       (looped and panned; it has no
//                                       pitch and converts at load time)
//   mixer_bench latency FILE            PlaySample to the first audible
//                                       frame handed to the device, in
//                                       real time (SDL_DISKAUDIODELAY
//                                       unset), 200 times, taken apart:
//                                       the wait for the driver's next
//                                       render, the driver's own period
//                                       then, the mix
//
// Both players run on SDL's audio thread with the same driver, format and
// period, so the thread's instructions per frame compare the two mixers
// with the same surroundings.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/sdl_audio.h"
#include "sound/mixer.h"
#include "sound/sample_playback.h"
#include "sound/samples.h"
#include "sound/sound_device.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long> g_frames{0};
long g_target = 0;
std::mutex g_lock;
std::condition_variable g_done;

void Count(long frames) {
    if ((g_frames += frames) < g_target) return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_done.notify_all();
}

void WaitForTarget() {
    std::unique_lock<std::mutex> lock(g_lock);
    g_done.wait(lock, [] { return g_frames >= g_target; });
}

// The pitch and pan of the i-th sample: every channel pitched, spread
// across the stereo field.
int PitchFor(int rate, int i) { return rate + rate * (i % 5 - 2) / 10; }
int PanFor(int i) { return 16 + i * 32; }

int Ours(const std::vector<std::string>& files) {
    kal::InitClock(false);
    for (size_t i = 0; i < files.size(); ++i) {
        if (kal::LoadSampleFile(static_cast<int>(i + 1), files[i].c_str()) != kal::kOk) {
            std::fprintf(stderr, "cannot load %s\n", files[i].c_str());
            return 1;
        }
        kal::Sample* s = kal::Samples().Find(static_cast<int>(i + 1));
        s->pitch = PitchFor(s->rate, static_cast<int>(i));
        s->pan = PanFor(static_cast<int>(i));
        s->volume = 48;
    }
    std::vector<kal::SampleRequest> all;
    for (size_t i = 0; i < files.size(); ++i) {
        kal::SampleRequest r;
        r.id = static_cast<int>(i + 1);
        r.times = 0;
        all.push_back(r);
        if (all.size() == kal::kMaxSamplesPerPlay || i + 1 == files.size()) {
            kal::PlaySamples(all);
            all.clear();
        }
    }
    kal::SdlAudioDevice device;
    auto render = [](void* user, int16_t* out, int frames) {
        bool busy = kal::MixerRender(user, out, frames);
        Count(frames);
        return busy;
    };
    if (device.Open(render, nullptr) != kal::kOk) return 1;
    WaitForTarget();
    device.Close();
    kal::ReleaseAllSamples();
    return 0;
}

int SdlMixer(const std::vector<std::string>& files) {
    if (Mix_OpenAudio(kal::kAudioRate, AUDIO_S16SYS, 2, kal::kSdlAudioPeriod) != 0) return 1;
    Mix_AllocateChannels(static_cast<int>(files.size()));
    std::vector<Mix_Chunk*> chunks;
    for (size_t i = 0; i < files.size(); ++i) {
        Mix_Chunk* c = Mix_LoadWAV(files[i].c_str());
        if (!c) return 1;
        chunks.push_back(c);
        int pan = PanFor(static_cast<int>(i));
        Mix_SetPanning(static_cast<int>(i), static_cast<Uint8>(255 - pan), static_cast<Uint8>(pan));
        Mix_Volume(static_cast<int>(i), 96);
    }
    Mix_SetPostMix([](void*, Uint8*, int bytes) { Count(bytes / 4); }, nullptr);
    for (size_t i = 0; i < chunks.size(); ++i) Mix_PlayChannel(static_cast<int>(i), chunks[i], -1);
    WaitForTarget();
    Mix_CloseAudio();
    for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
    return 0;
}

// PlaySample to the end of the render that first hands out sound, taken
// apart: every render's start and end are kept, so that each trial says
// which render heard it, how long after PlaySample that render began, how
// far it was from the render before it (the driver's real period at that
// moment) and how long the mix took.
constexpr int kTrials = 200;
constexpr long kRenderLog = 1 << 16;
std::atomic<long> g_entered{0};
int64_t g_startAt[kRenderLog];
int64_t g_endAt[kRenderLog];
std::atomic<long> g_heardIn{-1};
std::atomic<int> g_heardOffset{0};

int64_t Now() { return Clock::now().time_since_epoch().count(); }

struct Trial {
    int64_t request = 0;   // before PlaySample
    int64_t returned = 0;  // after it returned
    long enteredBefore = 0, enteredAfter = 0;  // renders begun at those moments
    long heardIn = 0;
    int offset = 0;  // the sound's first frame in that render's buffer
};

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

double Percentile(std::vector<double> v, int percent) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(percent) / 100)];
}

void ReportLatency(const std::vector<Trial>& trials, double period) {
    std::vector<double> latency, wait, mix, interval, call;
    int nextRender = 0, missed = 0, atStart = 0, overPeriod = 0, overInterval = 0;
    size_t worst = 0;
    for (size_t t = 0; t < trials.size(); ++t) {
        const Trial& r = trials[t];
        long h = r.heardIn;
        int64_t start = g_startAt[h % kRenderLog], end = g_endAt[h % kRenderLog];
        int64_t before = h > 0 ? g_startAt[(h - 1) % kRenderLog] : start;
        latency.push_back(Ms(end - r.request));
        wait.push_back(Ms(start - r.request));
        mix.push_back(Ms(end - start));
        interval.push_back(Ms(start - before));
        call.push_back(Ms(r.returned - r.request));
        // The render under way when PlaySample came may not take it; the
        // first one begun after PlaySample returned must.
        nextRender += h <= r.enteredBefore;
        missed += h > r.enteredAfter;
        atStart += r.offset == 0;
        overPeriod += latency.back() > period;
        // Longer than the driver's own period at that moment plus the mix.
        overInterval += latency.back() > interval.back() + mix.back() + call.back();
        if (latency.back() > latency[worst]) worst = t;
    }
    std::printf("latency  median %.2f ms  95%% %.2f ms  max %.2f ms  (period %.2f ms)\n", Percentile(latency, 50),
                Percentile(latency, 95), Percentile(latency, 100), period);
    std::printf("latency  renders began every %.2f ms (median), %.2f ms at most; a render took %.3f ms at most; "
                "PlaySample returned after %.3f ms at most\n",
                Percentile(interval, 50), Percentile(interval, 100), Percentile(mix, 100), Percentile(call, 100));
    std::printf("latency  %d of %d above one period; %d longer than the render's own interval plus the mix and the "
                "call; %d heard in a render begun later than the first after PlaySample returned\n",
                overPeriod, kTrials, overInterval, missed);
    std::printf("latency  %d of %d heard in the render under way when PlaySample came, the others in the next; %d "
                "from a buffer's first frame\n",
                nextRender, kTrials, atStart);
    std::printf("latency  worst: %.2f ms = %.2f ms until its render began (%.2f ms after the render before it) + "
                "%.3f ms mixing\n",
                latency[worst], wait[worst], interval[worst], mix[worst]);
}

int Latency(const std::string& file) {
    kal::InitClock(false);
    if (kal::LoadSampleFile(1, file.c_str()) != kal::kOk) return 1;
    kal::SdlAudioDevice device;
    // The render as the sound library installs it, watched on its way in
    // and out.
    auto render = [](void* user, int16_t* out, int frames) {
        long index = g_entered.load();
        g_startAt[index % kRenderLog] = Now();
        g_entered.store(index + 1);
        bool busy = kal::MixerRender(user, out, frames);
        g_endAt[index % kRenderLog] = Now();
        const int16_t* first = std::find_if(out, out + 2 * frames, [](int16_t v) { return v != 0; });
        if (g_heardIn < 0 && first != out + 2 * frames) {
            g_heardOffset = static_cast<int>((first - out) / 2);
            g_heardIn = index;
        }
        return busy;
    };
    if (device.Open(render, nullptr) != kal::kOk) return 1;
    // Pauses over exactly two periods: PlaySample comes at any point of a
    // period with the same chance, so the median is that of a user's press.
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pause(0, 2 * device.PeriodFrames() * 1000000 / kal::kAudioRate - 1);
    std::vector<Trial> trials;
    for (int t = 0; t < kTrials; ++t) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        g_heardIn = -1;
        Trial r;
        r.enteredBefore = g_entered.load() - 1;
        r.request = Now();
        kal::PlaySamples({kal::SampleRequest{1, 1, 50, -1, -1}});
        r.returned = Now();
        r.enteredAfter = g_entered.load();
        while (g_heardIn < 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        r.heardIn = g_heardIn;
        r.offset = g_heardOffset;
        trials.push_back(r);
        kal::StopSampleChannels(&kal::Samples().Find(1)->pcm);
    }
    device.Close();
    ReportLatency(trials, 1000.0 * device.PeriodFrames() / kal::kAudioRate);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mixer_bench ours|sdlmixer FRAMES FILE... | latency FILE\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "latency") return Latency(argv[2]);
    if (argc < 4) return 2;
    g_target = std::atol(argv[2]);
    std::vector<std::string> files(argv + 3, argv + argc);
    if (mode == "ours") return Ours(files);
    if (mode == "sdlmixer") return SdlMixer(files);
    return 2;
}
