// The constants of the moveobject library.
#include "format/player_constants.h"

namespace kal {

extern const ConstantEntry kMoveObjectConstants[] = {
    {"BOUNCE", nullptr, 1},
    {"SMOOTHOUT", nullptr, 2},
    {"DAMPED", nullptr, 3},
    {"SINE", nullptr, 4},
    {"BIGSINE", nullptr, 5},
    {"LOWERCURVE", nullptr, 6},
    {"UPPERCURVE", nullptr, 7},
    {nullptr, nullptr, 0},
};

}  // namespace kal
