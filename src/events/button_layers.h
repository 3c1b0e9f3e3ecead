// What layer buttons need of the layers of a picture: finding the layer a
// script names (its stack position or its name), its rectangle, whether it
// is hidden, and whether a point is on one of its visible pixels.
#pragma once

#include "vm/api.h"

namespace kal {

struct BGPic;
struct Layer;

// The layer that argument arg names on the picture: a number is a stack
// position, a string a layer name (any case); null when there is no such
// layer. Another type raises kErrStringOrNumberExpected.
Layer* ButtonLayerFromArg(ScriptState* L, BGPic* pic, int arg);

struct LayerArea {
    int x = 0, y = 0, width = 0, height = 0;
};
LayerArea LayerAreaOf(const Layer* layer);
bool LayerIsHidden(const Layer* layer);
// Whether (x, y), in the picture's coordinates, falls on a pixel of the
// layer's graphics that its mask or alpha channel shows; false when the
// graphics cannot be had.
bool LayerShowsPixel(const Layer* layer, int x, int y);

}  // namespace kal
