// The replayer's mixer: runs the ticks as the half-frames of each tick run
// out, adds every voice's samples into a 32-bit buffer of half-frames (left
// at even, right at odd indices), then pans, filters and clips into 16-bit
// frames.
#include <algorithm>
#include <cstring>

#include "sound/module_replayer.h"

namespace kal {
namespace {

constexpr size_t kChunkFrames = 512;
// Voices 2 and 3 on the left (side 0), 1 and 4 on the right (side 1).
constexpr int kVoiceSide[kModuleChannels] = {1, 0, 0, 1};
constexpr int kPan = 255;

int16_t Clip(int32_t s) { return int16_t(std::clamp(s, -32768, 32767)); }

}  // namespace

// Frames are written out up to each tick, so that a filter switch takes
// effect from its tick on.
void ModuleReplayer::Render(int16_t* out, size_t frames) {
    int32_t acc[2 * kChunkFrames];
    while (frames) {
        const size_t n = std::min(frames, kChunkFrames);
        std::memset(acc, 0, n * 2 * sizeof(int32_t));
        const int halves = int(2 * n);
        size_t written = 0;
        for (int half = 0; half < halves;) {
            if (halfFramesLeft_ == 0) {
                const size_t ready = size_t(half) / 2;
                Output(acc + 2 * written, out + 2 * written, ready - written);
                written = ready;
                halfFramesLeft_ = halfFramesPerTick_;
                Tick();
            }
            const int run = std::min(halfFramesLeft_, halves - half);
            MixHalfSteps(acc, half, run);
            half += run;
            halfFramesLeft_ -= run;
        }
        Output(acc + 2 * written, out + 2 * written, n - written);
        out += 2 * n;
        frames -= n;
    }
}

void ModuleReplayer::MixHalfSteps(int32_t* acc, int firstHalf, int halves) {
    for (int ch = 0; ch < kModuleChannels; ++ch) MixVoice(voices_[ch], kVoiceSide[ch], acc, firstHalf, halves);
}

// Every half-step advances the voice; only those of its side are heard.
// The position is wrapped (or the voice stopped) before each sample it
// reads, in runs that cannot pass the end.
void ModuleReplayer::MixVoice(ModuleVoice& v, int side, int32_t* acc, int firstHalf, int halves) {
    if (!v.active || v.step == 0) return;
    const int8_t* data = samples_.data() + v.start;
    const int volume = v.outVolume;
    const uint32_t step = v.step;
    const uint32_t step2 = 2 * step;
    const int endHalf = firstHalf + halves;
    uint32_t pos = v.pos;
    int h = firstHalf;
    if ((h & 1) != side) {
        pos += step;
        ++h;
    }
    while (h < endHalf) {
        if (pos >= v.end) {
            if (!v.loopLength) {
                v.active = false;
                return;
            }
            pos = v.end - v.loopLength + (pos - v.end) % v.loopLength;
        }
        const uint32_t fit = (v.end - pos - 1) / step2 + 1;
        const int count = int(std::min<uint32_t>(fit, uint32_t(endHalf - h + 1) / 2));
        if (volume) {
            int32_t* a = acc + h;
            for (int i = 0; i < count; ++i) {
                a[2 * i] += data[pos >> 14] * volume;
                pos += step2;
            }
        } else {
            pos += uint32_t(count) * step2;
        }
        h += 2 * count;
    }
    // The loop stepped to the next half of this side; the run ended one
    // half earlier when h passed its end.
    v.pos = pos - uint32_t(h - endHalf) * step;
}

float ModuleReplayer::Filter(int side, float x) {
    float* s = filterState_[side];
    const float f = filterK_[0], g = filterK_[1];
    const float y1 = g * (x + s[0]) + f * s[1];
    s[0] = x;
    s[1] = y1;
    const float y2 = g * (y1 + s[2]) + f * s[3];
    s[2] = y1;
    s[3] = y2;
    return y2;
}

void ModuleReplayer::Output(const int32_t* acc, int16_t* out, size_t frames) {
    const size_t halves = 2 * frames;
    if (filterOn_) {
        for (size_t i = 0; i < halves; ++i) {
            const float y = Filter(int(i & 1), float((kPan * acc[i]) >> 7));
            out[i] = int16_t(int32_t(Clip(int32_t(std::clamp(y, -32768.0f, 32767.0f)))) * outputVolume_ >> 8);
        }
        return;
    }
    for (size_t i = 0; i < halves; ++i) out[i] = int16_t(int32_t(Clip((kPan * acc[i]) >> 7)) * outputVolume_ >> 8);
}

}  // namespace kal
