// Tinted copies of what layers show: made the first time a tinted layer is
// composed and kept until its tint or its shown frame changes
// (Layer::DropTints).
#pragma once

#include "imaging/bitmap.h"
#include "scene/layer.h"
#include "scene/layer_graphics.h"

namespace kal {

// The tinted copy of the graphics the layer shows now (g, from
// GetLayerGraphics); null when it cannot be made.
const Bitmap* TintedBitmap(Layer& layer, const LayerGraphics& g);

}  // namespace kal
