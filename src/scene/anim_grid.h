// Frames cut from a picture in a grid, the rule that CreateAnim,
// CreateSprite and LoadSprite share: frames of width x height, framesPerRow
// to a row, rows enough for all frames, the grid's top left at (x, y).
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"

namespace kal {

struct FrameGrid {
    int32_t width = 0, height = 0;
    int32_t frames = 1;
    int32_t perRow = 0;  // <= 0: all frames in one row
    int32_t x = 0, y = 0;
};

// kErrNegativeCoords for a negative x or y; kErrBrushSizeMismatch when the picture does
// not hold the grid. The grid's perRow is settled (<= 0 becomes frames).
// width, height and frames must be positive (the callers check).
ErrorCode CheckFrameGrid(FrameGrid& grid, int32_t pictureWidth, int32_t pictureHeight);
// Frame k's rectangle: column k mod perRow, row k / perRow.
Rect GridCell(const FrameGrid& grid, int32_t k);

// Copies of the rectangle of a picture (bitmap, and its mask or alpha
// channel when it has one, else null) into the three outputs;
// kErrOutOfMemory with nothing made.
ErrorCode CutPicture(const Bitmap* bitmap, const Mask* mask, const AlphaChannel* alpha, const Rect& cell,
                     Bitmap** outBitmap, Mask** outMask, AlphaChannel** outAlpha);

}  // namespace kal
