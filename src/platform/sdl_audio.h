// The SDL2 audio device: SDL's audio subsystem, started when the device
// opens and stopped when it closes, one output device at 48000 Hz stereo
// 16-bit with a callback of kSdlAudioPeriod frames (SDL converts when the
// hardware wants another format). SDL_AUDIODRIVER chooses the driver
// (for example "disk" to write the output to SDL_DISKAUDIOFILE).
//
// A device that disappears while open (unplugged, the sound server gone,
// the disk driver's file failing) keeps being called at its rate by SDL,
// with the output going nowhere, so playing sounds still end; Lost tells
// the owner, which closes it.
#pragma once

#include <SDL.h>

#include "platform/audio_device.h"

namespace kal {

inline constexpr int kSdlAudioPeriod = 512;  // 10.7 ms

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override { Close(); }
    ErrorCode Open(AudioRenderFn render, void* user) override;
    void Close() override;
    bool IsOpen() const override { return device_ != 0; }
    int PeriodFrames() const override { return period_; }
    bool RealTime() const override { return true; }
    bool Lost() const override;

private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    AudioRenderFn render_ = nullptr;
    void* user_ = nullptr;
    int period_ = kSdlAudioPeriod;
};

}  // namespace kal
