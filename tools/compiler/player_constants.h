// The player's own constant tables as the compiler's #NAME resolver.
#pragma once

#include "compiler/constants.h"

namespace kal::compiler {

const ConstantResolver& PlayerConstants();

}  // namespace kal::compiler
