// The audio output beneath the sound library: one device per backend,
// 48000 Hz, stereo, 16-bit signed frames (left first). The sound library
// opens it when it first needs it and installs its mixer as the render
// function, which the device calls on its own thread once per period (SDL:
// the audio callback; headless: the timer thread and CatchUp, following
// the player's clock).
//
// Threads: Open, Close, CatchUp and the queries run on the script thread
// (or the main thread at shutdown); render runs on the device's thread,
// never two calls at once, and never after Close returned.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

inline constexpr int kAudioRate = 48000;
inline constexpr int kAudioChannels = 2;

// Fills frames stereo frames (frames may be 0: only the answer is wanted)
// and returns whether anything is playing. The headless device lets an
// idle virtual clock skip ahead only one period at a time while it does.
using AudioRenderFn = bool (*)(void* user, int16_t* out, int frames);

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts output, calling render every period from now on.
    // kErrAudioDevice when there is no device; nothing is left open.
    virtual ErrorCode Open(AudioRenderFn render, void* user) = 0;
    // Stops output; render has returned and is not called again.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Frames the device asks for in one render call (one callback period).
    virtual int PeriodFrames() const = 0;
    // False when render runs on a clock of its own (headless): it may then
    // wait for data (a stream decoder) without anyone hearing a gap.
    virtual bool RealTime() const = 0;
    // True once the open device has stopped taking output (unplugged, its
    // sound server gone, its output failing). Render may still be called
    // at the device's rate, but nothing is heard; the owner closes it.
    virtual bool Lost() const = 0;
    // Headless: renders everything due up to the clock's present on the
    // calling thread, so that what the script sees next follows the mix up
    // to now. SDL: nothing (the mix runs in real time).
    virtual void CatchUp() {}
};

}  // namespace kal
