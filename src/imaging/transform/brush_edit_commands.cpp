// The brush commands that change pixels, masks and alpha channels in place.
#include <algorithm>

#include "imaging/blit.h"
#include "imaging/position.h"
#include "imaging/transform/brush_transform.h"
#include "imaging/transform/flip_invert.h"
#include "imaging/transform/flood_fill.h"
#include "imaging/transform/picture_rows.h"

namespace kal {

namespace {

// Keeps levels in 0..255 for the tint and mix calls: 300 becomes 255 and -5 becomes 0.
int32_t ClampLevel(int32_t level) { return std::clamp(level, 0, 255); }

}  // namespace

ErrorCode ApplyTintBrush(BrushPicture& picture, uint32_t colour, int32_t level) {
    // The check has to come first, because the next call reads the bitmap's width and height.
    if (!UsableBitmap(picture.bitmap)) return kErrCannotLock;
    return TintBitmap(picture.bitmap, 0, 0, picture.bitmap->width, picture.bitmap->height, colour,
                      ClampLevel(level));
}

ErrorCode ApplyBrushToGray(BrushPicture& picture) { return GrayBitmap(picture.bitmap); }

ErrorCode ApplyInvertBrush(BrushPicture& picture) { return InvertBitmapColours(picture.bitmap); }

// The bitmap goes first: if it fails, mask and alpha channel are left unflipped too, so the three
// still match each other.
ErrorCode ApplyFlipBrush(BrushPicture& picture, bool horizontal) {
    const ErrorCode err = FlipBitmap(picture.bitmap, horizontal);
    if (err != kOk) return err;
    FlipMask(picture.mask, horizontal);
    FlipAlphaChannel(picture.alpha, horizontal);
    return kOk;
}

// Mixes only the top-left area that both bitmaps share: 100 x 50 with 80 x 60 gives 80 x 50. The
// source's alpha channel takes precedence, and its mask is passed only when there is no alpha. The
// mask and alpha channel of picture itself are not used.
ErrorCode ApplyMixBrush(BrushPicture& picture, const BrushPicture& source, int32_t level) {
    if (!UsableBitmap(picture.bitmap) || !UsableBitmap(source.bitmap)) return kErrCannotLock;
    const int32_t w = std::min(picture.bitmap->width, source.bitmap->width);
    const int32_t h = std::min(picture.bitmap->height, source.bitmap->height);
    const AlphaChannel* alpha = source.alpha;
    return BltBlend(source.bitmap, 0, 0, picture.bitmap, 0, 0, w, h, ClampLevel(level), alpha ? nullptr : source.mask,
                    alpha, alpha ? alpha->width : 0, alpha ? alpha->height : 0);
}

ErrorCode ApplyReplaceColors(BrushPicture& picture, std::span<const ColourPair> pairs) {
    return ReplaceBitmapColours(picture.bitmap, pairs);
}

ErrorCode ApplyFloodFill(BrushPicture& picture, int32_t x, int32_t y, uint32_t border, uint32_t fill) {
    if (!UsableBitmap(picture.bitmap)) return kErrCannotLock;
    // The point counts as an object of size 1, so in a bitmap 101 wide the centre constant gives
    // (101 - 1) / 2 = 50 and the right one 100, the last column.
    x = ResolveX(x, 1, picture.bitmap->width);
    y = ResolveY(y, 1, picture.bitmap->height);
    // Tested after resolving, since a constant can also end up negative: the left-out one gives 0
    // - 1 = -1. Points past the far edges are passed on to FloodFillBitmap.
    if (x < 0 || y < 0) return kErrNegativeCoords;
    return FloodFillBitmap(picture.bitmap, x, y, border, fill);
}

ErrorCode ApplyInvertMask(BrushPicture& picture) {
    // Having no mask is an error here, as there would be nothing to invert; the bitmap is not
    // looked at.
    if (!picture.mask) return kErrWrongUsage;
    InvertMaskBits(picture.mask);
    return kOk;
}

ErrorCode ApplyInvertAlphaChannel(BrushPicture& picture) {
    if (!picture.alpha) return kErrWrongUsage;
    InvertAlphaBytes(picture.alpha);
    return kOk;
}

}  // namespace kal
