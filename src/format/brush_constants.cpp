// The constants of the brush library.
#include "format/player_constants.h"

namespace kal {

extern const ConstantEntry kBrushConstants[] = {
    {"MASKVISIBLE", nullptr, 0},
    {"MASKINVISIBLE", nullptr, 1},
    {"VANILLACOPY", nullptr, -1},
    {nullptr, nullptr, 0},
};

}  // namespace kal
