// Drawing straight into the current target, without building a picture:
// the bitmap drawing goes to (a selected brush, the double buffer's back
// buffer, or the display's background, whose changes are then copied to
// the window), cut to the target picture or its clip region.
#pragma once

#include <cstdint>

#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "draw/pen.h"
#include "imaging/bitmap.h"

namespace kal {

struct ClipRegionView;

// The area drawing may touch: the target picture, or its clip region
// when one is active (empty when there is no target picture).
Rect TargetClipRect();
// The active clip region of the target picture, or null.
const ClipRegionView* TargetClipRegion();

struct DirectTarget {
    Bitmap* bitmap = nullptr;
    bool display = false;  // the display's background: changes are shown in the window
    Rect clip;             // cut to the bitmap
    const Mask* clipShape = nullptr;
    int32_t clipShapeX = 0, clipShapeY = 0;

    PenTarget Pen() const { return PenTarget{bitmap, nullptr, nullptr, clip, clipShape, clipShapeX, clipShapeY}; }
};

// The bitmap target of SelectBrush (a brush or the back buffer), or of the
// display with layers disabled; false for every other render state.
bool BitmapTarget(DirectTarget* out);

// After drawing into the display's background: the changed rectangle
// (cut to the clip) goes to the window. Nothing for other targets.
void ShowChanged(const DirectTarget& t, const Rect& changed);

}  // namespace kal
