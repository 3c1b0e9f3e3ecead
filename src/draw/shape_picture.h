// The picture of a drawn shape (a bitmap of its bounding box with a mask,
// or with an alpha channel when it is anti-aliased or translucent), and
// where it goes: with layers enabled it becomes the shape's layer, and it
// is drawn onto the current target like every displayed picture.
#pragma once

#include <cstdint>

#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "draw/shape_geometry.h"
#include "runtime/error_codes.h"

namespace kal {

struct ShapePicture {
    BitmapHandle bitmap;
    MaskHandle mask;             // or
    AlphaChannelHandle alpha;
    int32_t x = 0, y = 0;        // top-left on the target
    int32_t width = 0, height = 0;
};

// A picture of width x height at (x, y) with black pixels and a cleared
// mask (or alpha channel). 1000 when it cannot be made, or when it is
// larger than any picture may be.
ErrorCode NewShapePicture(int32_t x, int32_t y, int32_t width, int32_t height, bool withAlpha, ShapePicture* out);

// Hands the finished picture on: with layers enabled AddLayer (kind, the
// bounding box and the graphics) takes it over, and under SelectBGPic that
// is all; otherwise it is drawn onto the current target through DrawBrush
// (to the display's background, or composed with the layers) and freed
// unless a layer keeps it.
ErrorCode PlaceShapePicture(ShapePicture&& picture, ShapeKind kind);

}  // namespace kal
