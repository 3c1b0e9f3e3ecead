#include "platform/sdl_audio.h"

#include <cstring>

namespace kal {

ErrorCode SdlAudioDevice::Open(AudioRenderFn render, void* user) {
    if (device_) return kOk;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kErrAudioDevice;
    render_ = render;
    user_ = user;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = kSdlAudioPeriod;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so
    // the mixer always sees exactly this format and period.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return kErrAudioDevice;
    }
    period_ = have.samples ? have.samples : kSdlAudioPeriod;
    SDL_PauseAudioDevice(device_, 0);
    return kOk;
}

void SdlAudioDevice::Close() {
    if (!device_) return;
    // Joins SDL's audio thread: the callback has returned for good.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Lost() const {
    // The device is never paused once open: stopped means SDL disabled it
    // when it went away.
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int length) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    int frames = length / (kAudioChannels * 2);
    if (!d->render_) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    d->render_(d->user_, reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace kal
