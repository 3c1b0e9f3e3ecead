#include "sound/sound_device.h"

#include <atomic>

#include "platform/backend.h"
#include "sound/mixer.h"

namespace kal {

namespace {

std::atomic<bool> g_noSound{false};
AudioDevice* g_device = nullptr;  // open device, script thread only
std::atomic<MixObserver> g_observer{nullptr};
void (*g_stopper)() = nullptr;

bool Render(void* user, int16_t* out, int frames) {
    bool busy = MixerRender(user, out, frames);
    if (MixObserver observe = g_observer.load(std::memory_order_acquire); observe && frames > 0) observe(out, frames);
    return busy;
}

// The device went away: everything stops while the device still calls the
// mixer (a streamer waiting for room is let go), then it is closed.
void ForgetLostDevice() {
    if (g_stopper) g_stopper();
    CloseSoundDevice();
    SetNoSound(true);
}

}  // namespace

bool NoSound() {
    if (g_device && g_device->Lost()) ForgetLostDevice();
    return g_noSound.load();
}

void SetNoSound(bool on) { g_noSound = on; }
void SetSoundStopper(void (*stopAll)()) { g_stopper = stopAll; }

bool EnsureSoundDevice() {
    if (NoSound()) return false;
    if (g_device) return true;
    Backend* backend = TheBackend();
    AudioDevice* device = backend ? backend->Audio() : nullptr;
    if (!device || device->Open(Render, nullptr) != kOk) {
        SetNoSound(true);
        return false;
    }
    SetMixerMayWait(!device->RealTime());
    g_device = device;
    return true;
}

bool SoundDeviceOpen() { return g_device != nullptr; }

void SyncSound() {
    if (g_device) g_device->CatchUp();
}

void CloseSoundDevice() {
    if (!g_device) return;
    g_device->Close();
    g_device = nullptr;
    ResetMixer();
}

void SetMixObserver(MixObserver observer) { g_observer.store(observer, std::memory_order_release); }

}  // namespace kal
