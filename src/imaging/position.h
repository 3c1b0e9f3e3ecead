// Resolving the position constants of Display-type commands (#CENTER,
// #LEFT, ..., each accepting an offset of up to 4999 either way) into
// coordinates.
#pragma once

#include <cstdint>

#include "format/settings_kinds.h"  // the position constants

namespace kal {

// Turns a horizontal (vertical) position constant into a coordinate for an
// object of the given size in an area of the given size. areaSize 0 = the
// target picture: its clip region when one is active, else the whole
// picture. Any other value is returned unchanged.
int32_t ResolveX(int32_t x, int32_t objectWidth, int32_t areaWidth);
int32_t ResolveY(int32_t y, int32_t objectHeight, int32_t areaHeight);

}  // namespace kal
