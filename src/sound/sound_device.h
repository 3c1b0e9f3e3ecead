// The sound library's hold on the audio device: opened on first need (by
// LoadSample, CreateSample, OpenMusic and IsSound) with the mixer as its
// render function, closed at shutdown. A device that cannot be opened sets
// the no-sound flag without an error (kErrAudioDevice is never reported), like option
// NOSOUND; with the flag set every sound command returns at once without
// effect.
//
// A device that goes away while open (AudioDevice::Lost) is noticed by the
// next NoSound or EnsureSoundDevice: what plays is stopped as by the stop
// commands (no end events), the device is closed and the no-sound flag is
// set, so the script runs on in silence.
//
// Threads: everything but SetMixObserver runs on the script thread (or the
// main thread at shutdown).
#pragma once

#include <cstdint>

namespace kal {

// Also notices a lost device (above).
bool NoSound();
void SetNoSound(bool on);
// What a lost device stops (the playing music and every channel); the
// library installs it when it opens.
void SetSoundStopper(void (*stopAll)());

// True when the device is open (opening it now if it was not and no-sound
// is off); false with no-sound set.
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
