// The volume and pan scales in hundredths of a decibel, and the gains the
// mixer applies for them.
#include <gtest/gtest.h>

#include "sound/volume_curve.h"

namespace kal {
namespace {

TEST(VolumeCurve, MapsVolumeToAttenuation) {
    struct Case {
        int volume, expected;
    } cases[] = {{64, 0}, {63, -20}, {48, -287}, {32, -693}, {16, -1386}, {1, -4605}, {0, -10000},
                 {200, 0}, {-5, -10000}};
    for (const Case& c : cases) EXPECT_EQ(VolumeAttenuation(c.volume), c.expected) << c.volume;
}

TEST(VolumeCurve, MapsPanToAttenuation) {
    struct Case {
        int pan, expected;
    } cases[] = {{0, -10000}, {1, -4207}, {64, -595}, {126, -6}, {127, 0}, {128, 0},
                 {129, 13},   {200, 733}, {254, 4214}, {255, 10000}, {-1, -10000}, {300, 10000}};
    for (const Case& c : cases) EXPECT_EQ(PanAttenuation(c.pan), c.expected) << c.pan;
}

TEST(VolumeCurve, GainsAttenuateTheSideAwayFromThePan) {
    struct Case {
        int volume, pan, left, right;
    } cases[] = {
        {64, 128, kGainOne, kGainOne},  // full volume at the centre changes nothing
        {64, 0, kGainOne, 0},           // #LEFT: the right side is silent
        {64, 255, 0, kGainOne},         // #RIGHT
        {32, 128, 7378, 7378},          // -6.93 dB
        {64, 64, kGainOne, 8259},       // right side -5.95 dB
        {0, 128, 0, 0},
        {1, 1, 82, 1},                  // -46 dB; on the right -42 dB more
    };
    for (const Case& c : cases) {
        StereoGain g = ChannelGain(c.volume, c.pan);
        EXPECT_EQ(g.left, c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(g.right, c.right) << c.volume << " " << c.pan;
    }
}

}  // namespace
}  // namespace kal
