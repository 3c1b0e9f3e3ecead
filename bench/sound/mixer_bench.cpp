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
//                                       unset), 200 times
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

// PlaySample to the end of the render that first hands out sound: the
// time, which callback it was and where in its buffer the sound began.
std::atomic<int64_t> g_heardAt{0};
std::atomic<long> g_callbacks{0};
std::atomic<long> g_heardIn{0};
std::atomic<int> g_heardOffset{0};
std::atomic<int64_t> g_lastCallback{0};
std::atomic<int64_t> g_intervalSum{0};

int Latency(const std::string& file) {
    kal::InitClock(false);
    if (kal::LoadSampleFile(1, file.c_str()) != kal::kOk) return 1;
    kal::SdlAudioDevice device;
    // The render as the sound library installs it, watched on its way out.
    auto render = [](void* user, int16_t* out, int frames) {
        bool busy = kal::MixerRender(user, out, frames);
        int64_t now = Clock::now().time_since_epoch().count();
        const int16_t* first = std::find_if(out, out + 2 * frames, [](int16_t v) { return v != 0; });
        if (g_heardAt == 0 && first != out + 2 * frames) {
            g_heardIn = g_callbacks.load();
            g_heardOffset = static_cast<int>((first - out) / 2);
            g_heardAt = now;
        }
        if (g_lastCallback) g_intervalSum += now - g_lastCallback;
        g_lastCallback = now;
        ++g_callbacks;
        return busy;
    };
    if (device.Open(render, nullptr) != kal::kOk) return 1;
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pause(0, 15000);
    std::vector<double> ms;
    int nextCallback = 0, atStart = 0;
    for (int trial = 0; trial < 200; ++trial) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        g_heardAt = 0;
        int64_t start = Clock::now().time_since_epoch().count();
        long before = g_callbacks;
        kal::PlaySamples({kal::SampleRequest{1, 1, 50, -1, -1}});
        while (g_heardAt == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        ms.push_back(static_cast<double>(g_heardAt - start) / 1e6);
        // The callback running when PlaySample came (if any) may not take
        // it any more; the one after must.
        nextCallback += g_heardIn - before <= 1;
        atStart += g_heardOffset == 0;
        kal::StopSampleChannels(&kal::Samples().Find(1)->pcm);
    }
    device.Close();
    std::sort(ms.begin(), ms.end());
    double period = 1000.0 * device.PeriodFrames() / kal::kAudioRate;
    double interval = static_cast<double>(g_intervalSum) / (g_callbacks - 1) / 1e6;
    std::printf("latency  median %.2f ms  95%% %.2f ms  max %.2f ms  (period %.2f ms; the driver called back every "
                "%.2f ms)\n",
                ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), period, interval);
    std::printf("latency  %d of 200 sounds in the next buffer handed to the device, %d of them from its first frame\n",
                nextCallback, atStart);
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
