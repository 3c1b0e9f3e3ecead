/*
 * Turns volume and pan into attenuations, adds the pan's to the volume's on the side the sound
 * moves away from, and converts each side's total to a linear gain.
 */
#include "sound/volume_curve.h"

#include <cmath>

namespace kal {

int VolumeAttenuation(int volume) {
    if (volume < 0) volume = 0;
    if (volume > 64) volume = 64;
    int p = volume * 100 / 64;
    if (p < 1) return kSilentAttenuation;
    // Volume 32 gives p 50 and so -693, which AttenuationGain turns into 7378 of 16384.
    return static_cast<int>(std::trunc(1000.0 * std::log(p / 100.0)));
}

int PanAttenuation(int pan) {
    if (pan < 0) pan = 0;
    if (pan > 255) pan = 255;
    if (pan == 0) return kSilentAttenuation;
    if (pan == 128) return 0;
    if (pan == 255) return -kSilentAttenuation;
    if (pan < 127) return static_cast<int>(std::trunc(2000.0 * std::log10(pan / 127.0)));
    // Pan 127 also ends here and gives 0, like 128.
    return static_cast<int>(std::trunc(-2000.0 * std::log10((255 - pan) / 128.0)));
}

int AttenuationGain(int hundredthsDb) {
    if (hundredthsDb <= kSilentAttenuation) return 0;
    if (hundredthsDb >= 0) return kGainOne;
    return static_cast<int>(std::lround(kGainOne * std::pow(10.0, hundredthsDb / 2000.0)));
}

StereoGain ChannelGain(int volume, int pan) {
    int v = VolumeAttenuation(volume);
    int p = PanAttenuation(pan);
    StereoGain g;
    // The total can fall below -10000, which AttenuationGain still turns into 0.
    g.left = AttenuationGain(p > 0 ? v - p : v);
    g.right = AttenuationGain(p < 0 ? v + p : v);
    return g;
}

}  // namespace kal
