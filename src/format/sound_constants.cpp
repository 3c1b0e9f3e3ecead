// The constants of the sound library.
#include "format/player_constants.h"

namespace kal {

extern const ConstantEntry kSoundConstants[] = {
    {"MONO8", nullptr, 0},
    {"STEREO8", nullptr, 2},
    {"MONO16", nullptr, 1},
    {"STEREO16", nullptr, 3},
    {"SAMPLE", nullptr, 2},
    {"MUSIC", nullptr, 33},
    {nullptr, nullptr, 0},
};

}  // namespace kal
