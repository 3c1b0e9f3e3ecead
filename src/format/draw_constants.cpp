// The constants of the draw library.
#include "format/player_constants.h"

namespace kal {

// ANTIALIAS, SHADOW and EDGE are separate bits, so SHADOW with EDGE is 96, and they leave the low
// four bits to values such as NORMAL and LINEAR. The SHDW directions run clockwise in steps of 45
// degrees from north: SHDWEAST is 2, or 90 degrees.
extern const ConstantEntry kDrawConstants[] = {
    {"FILLNONE", nullptr, 0},
    {"FILLCOLOR", nullptr, 1},
    {"FILLGRADIENT", nullptr, 2},
    {"FILLTEXTURE", nullptr, 3},
    {"LINEAR", nullptr, 2},
    {"NORMAL", nullptr, 1},
    {"ANTIALIAS", nullptr, 16},
    {"SHADOW", nullptr, 32},
    {"EDGE", nullptr, 64},
    {"SHDWNORTH", nullptr, 0},
    {"SHDWNORTHEAST", nullptr, 1},
    {"SHDWEAST", nullptr, 2},
    {"SHDWSOUTHEAST", nullptr, 3},
    {"SHDWSOUTH", nullptr, 4},
    {"SHDWSOUTHWEST", nullptr, 5},
    {"SHDWWEST", nullptr, 6},
    {"SHDWNORTHWEST", nullptr, 7},
    {"BOX", nullptr, 14},
    {"CIRCLE", nullptr, 15},
    {"ELLIPSE", nullptr, 16},
    {"LINE", nullptr, 17},
    {"POLYGON", nullptr, 27},
    {"ARC", nullptr, 31},
    {"MASKVISIBLE", nullptr, 0},
    {"MASKINVISIBLE", nullptr, 1},
    {"VANILLACOPY", nullptr, -1},
    {"KEEPASPRAT", nullptr, 100000},
    {nullptr, nullptr, 0},
};

}  // namespace kal
