// The sound library's hold on the audio device: opened on first need (by
// LoadSample, CreateSample, OpenMusic and IsSound) with the mixer as its
// render function, closed at shutdown. A device that cannot be opened sets
// the no-sound flag without an error (kErrAudioDevice is never reported), like option
// NOSOUND; with the flag set every sound command returns at once without
// effect.
#pragma once

#include <cstdint>

namespace kal {

bool NoSound();
void SetNoSound(bool on);

// True when the device is open (opening it now if it was not and no-sound
// is off).
bool EnsureSoundDevice();
bool SoundDeviceOpen();
// Brings the mix up to the present (headless: renders what is due), so
// that the channels' states follow the clock; call before looking at them.
void SyncSound();
// Stops output; the mixer is no longer called.
void CloseSoundDevice();

// Called after every render with what went to the device (benchmarks and
// tests; null removes it). Runs on the audio thread.
using MixObserver = void (*)(const int16_t* frames, int count);
void SetMixObserver(MixObserver observer);

}  // namespace kal
