// How a sound's volume (0..64) and pan (0..255) become what the mixer
// applies. The attenuation scales are the device's: hundredths of a
// decibel, -10000 meaning silence; a pan below 0 attenuates the right
// side, above 0 the left. The mixer multiplies by the matching linear
// gains in Q14 fixed point (16384 = unchanged), so full volume at the
// centre plays a sound's samples exactly as they are.
#pragma once

namespace kal {

inline constexpr int kGainOne = 16384;
inline constexpr int kSilentAttenuation = -10000;

// p = trunc(volume * 100 / 64); p < 1 gives -10000, else trunc(1000 ln(p / 100)).
// volume is clamped to 0..64 first.
int VolumeAttenuation(int volume);
// 0 gives -10000 (full left), 128 gives 0, 255 gives 10000 (full right);
// below 127 trunc(2000 log10(p / 127)), from 127 trunc(-2000 log10((255 - p) / 128)).
// pan is clamped to 0..255 first.
int PanAttenuation(int pan);

struct StereoGain {
    int left = kGainOne;
    int right = kGainOne;
};
// Linear gain of an attenuation (hundredths of a decibel, at most 0).
int AttenuationGain(int hundredthsDb);
StereoGain ChannelGain(int volume, int pan);

}  // namespace kal
