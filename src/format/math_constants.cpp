// The constants of the math library.
#include "format/player_constants.h"

namespace kal {

extern const ConstantEntry kMathConstants[] = {
    {"PI", nullptr, 3.141592653589793},
    {nullptr, nullptr, 0},
};

}  // namespace kal
