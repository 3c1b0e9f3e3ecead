// The picture work behind the brush library's transformation commands: one
// call per command, taking a brush's picture records and the command's
// arguments as already read and converted, and returning the command's
// ErrorCode.
//
// What the command itself does before calling:
//  - read and check its arguments (types, counts, percentages of the
//    current size turned into pixels, colours as 0xRRGGBB numbers);
//  - run the brush modify check (kErrActiveBrush for the active brush, kErrBrushNotFound with the
//    number for a missing brush, DetachLayers), and for MixBrush also find
//    the source brush (kErrBrushNotFound);
//  - ReplaceColors: read the table from index 0 in (old, new) pairs up to
//    the first old entry that is nil or -1 (an old entry without a new one
//    → kErrWrongUsage), return 0 at once when there are no pairs, and only then run
//    the modify check.
// And after a call that returns 0: the brush's width and height become its
// bitmap's (ScaleBrush and RotateBrush replace the records).
//
// Common results: 0 success; kErrCannotLock "Could not lock bitmap!" when the brush
// has no usable bitmap (commands that work on pixels); kErrOutOfMemory "Out of memory!"
// with the brush's records exactly as they were.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/bitmap.h"
#include "imaging/transform/color_ops.h"
#include "runtime/error_codes.h"

namespace kal {

// A brush's picture: the bitmap and at most one of mask and alpha channel.
// Calls that replace records free the old ones and store the new ones here.
struct BrushPicture {
    Bitmap* bitmap = nullptr;
    Mask* mask = nullptr;
    AlphaChannel* alpha = nullptr;
};

// ScaleBrush (id, width, height [, smooth]): width and height in pixels or
// kKeepAspectRatio (FitSize: kErrSizeNotPositive, kErrWrongUsage); the same size does nothing;
// otherwise bitmap, mask and alpha are scaled (interpolated when smooth).
ErrorCode ApplyScaleBrush(BrushPicture& picture, int32_t width, int32_t height, bool smooth);

// RotateBrush (id, angle [, scaleX [, scaleY [, smooth]]]): the angle is
// taken as whole degrees modulo 360 and scale factors below 0.001 count as
// 0.001. Angle 0 only scales to (trunc(scaleX x width), trunc(scaleY x
// height)), each at least 1 (nothing when unchanged). Otherwise, when the
// factors differ by more than 0.001, the picture is first scaled to that
// size and then turned with factor 1, else turned with the common factor
// (RotateBitmap). A non-finite angle or factor → kErrWrongUsage.
ErrorCode ApplyRotateBrush(BrushPicture& picture, double angle, double scaleX, double scaleY, bool smooth);

// TintBrush (id, colour, level): level in 0..255 (a percentage already
// turned into a level; clamped here); TintBitmap of the whole brush.
ErrorCode ApplyTintBrush(BrushPicture& picture, uint32_t colour, int32_t level);

// BrushToGray (id).
ErrorCode ApplyBrushToGray(BrushPicture& picture);

// InvertBrush (id): every pixel's colour complemented.
ErrorCode ApplyInvertBrush(BrushPicture& picture);

// FlipBrush (id, horizontal): non-zero mirrors left-right, zero top-bottom;
// mask and alpha follow.
ErrorCode ApplyFlipBrush(BrushPicture& picture, bool horizontal);

// MixBrush (id, source, level): level as for TintBrush; the source is
// blended over the brush from (0, 0) over the smaller width and height
// (BltBlend), through the source's mask, or its alpha channel scaled by the
// level. kErrCannotLock when either brush has no bitmap.
ErrorCode ApplyMixBrush(BrushPicture& picture, const BrushPicture& source, int32_t level);

// ReplaceColors (id, table): pairs in table order; later pairs see the
// results of earlier ones.
ErrorCode ApplyReplaceColors(BrushPicture& picture, std::span<const ColourPair> pairs);

// FloodFill (id, x, y, borderColour, fillColour): x and y may be position
// constants (resolved against the brush for a 1 x 1 object); negative →
// kErrNegativeCoords "Negative coordinates are not allowed here!", outside the brush →
// kErrCoordsRange "Specified coordinates are out of range!". See FloodFillBitmap.
ErrorCode ApplyFloodFill(BrushPicture& picture, int32_t x, int32_t y, uint32_t border, uint32_t fill);

// InvertMask (id): no mask → kErrWrongUsage; visible and transparent exchanged.
ErrorCode ApplyInvertMask(BrushPicture& picture);

// InvertAlphaChannel (id): no alpha channel → kErrWrongUsage; every byte a → 255 - a.
ErrorCode ApplyInvertAlphaChannel(BrushPicture& picture);

}  // namespace kal
