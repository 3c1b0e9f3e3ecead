/*
 * Renders a backdrop into a buffer of 0xRRGGBB pixels, row by row from the top. FillBackfill sizes
 * the buffer and then paints a solid colour, a vertical gradient, a tiled brush, or a single
 * picture over a colour or gradient. PlaceX and PlaceY resolve the picture's position, and Place
 * clips and copies it. The hooks are only stored here; FillBackfill takes its brush from the
 * request.
 */
#include "display/backfill.h"

#include <algorithm>

#include "imaging/position.h"
#include "imaging/rect.h"

namespace kal {

namespace {

BackfillBrushHooks g_hooks;

// Special positions are constants that may carry an offset within kPosOffsetRange. For a 100 pixel
// object in a 640 pixel area, kPosCenter + 10 gives 270 + 10 = 280 and kPosRight - 5 gives 540 - 5
// = 535. Other values are plain coordinates and may lie outside the area.
int PlaceX(int x, int object, int area) {
    if (x >= kPosCenter - kPosOffsetRange && x <= kPosCenter + kPosOffsetRange) return (area - object) / 2 + x - kPosCenter;
    if (x >= kPosLeft - kPosOffsetRange && x <= kPosLeft + kPosOffsetRange) return x - kPosLeft;
    if (x >= kPosRight - kPosOffsetRange && x <= kPosRight + kPosOffsetRange) return area - object + x - kPosRight;
    return x;
}

int PlaceY(int y, int object, int area) {
    if (y >= kPosCenter - kPosOffsetRange && y <= kPosCenter + kPosOffsetRange) return (area - object) / 2 + y - kPosCenter;
    if (y >= kPosTop - kPosOffsetRange && y <= kPosTop + kPosOffsetRange) return y - kPosTop;
    if (y >= kPosBottom - kPosOffsetRange && y <= kPosBottom + kPosOffsetRange) return area - object + y - kPosBottom;
    return y;
}

// Copies the brush to (x, y), cut to the area, through its mask if any.
void Place(const Bitmap& b, const Mask* m, int x, int y, int width, int height, uint32_t* out) {
    BlitRect r{0, 0, b.width, b.height, x, y};
    // Clipping adjusts the source and destination together, so the loops below need no bounds
    // tests of their own.
    if (!ClipBlitRect(r, Bounds(b.width, b.height), Bounds(width, height))) return;
    for (int j = 0; j < r.h; ++j) {
        const uint32_t* row = BitmapRow(b, r.srcY + j);
        uint32_t* dst = out + static_cast<size_t>(r.dstY + j) * width + r.dstX;
        // Pixels whose mask bit is clear keep the background, and the top byte is dropped from
        // those copied.
        for (int i = 0; i < r.w; ++i)
            if (!m || MaskBit(*m, r.srcX + i, r.srcY + j)) dst[i] = row[r.srcX + i] & 0xFFFFFF;
    }
}

}  // namespace

// Keeps a copy of the struct, so the caller's need not outlive the call; null resets the hooks to
// their defaults.
void SetBackfillBrushHooks(const BackfillBrushHooks* hooks) { g_hooks = hooks ? *hooks : BackfillBrushHooks{}; }
const BackfillBrushHooks& CurrentBackfillBrushHooks() { return g_hooks; }

// Each channel is interpolated separately as a signed int, so it can fall as well as rise.
// Dividing by height means the end colour is not quite reached: from 0 to 255 over 4 rows gives 0,
// 63, 127 and 191.
void FillVerticalGradient(uint32_t* pixels, int width, int height, uint32_t start, uint32_t end) {
    auto channel = [&](int shift, int j) {
        int s = static_cast<int>((start >> shift) & 0xFF), e = static_cast<int>((end >> shift) & 0xFF);
        return static_cast<uint32_t>(s + j * (e - s) / height) << shift;
    };
    for (int j = 0; j < height; ++j) {
        uint32_t c = channel(16, j) | channel(8, j) | channel(0, j);
        std::fill(pixels + static_cast<size_t>(j) * width, pixels + static_cast<size_t>(j + 1) * width, c);
    }
}

ErrorCode FillBackfill(const BackfillSpec& request, int width, int height, std::vector<uint32_t>* out) {
    // Must precede the allocation, since a negative size would become huge when converted to
    // size_t.
    if (width <= 0 || height <= 0) return kErrOutOfMemory;
    // Replaces the previous contents with black, even when a missing brush ends the call below.
    out->assign(static_cast<size_t>(width) * height, 0);
    uint32_t* px = out->data();
    auto solid = [&](int color) { std::fill(out->begin(), out->end(), static_cast<uint32_t>(color) & 0xFFFFFF); };
    switch (request.kind) {
        case BackfillKind::Color:
            solid(request.color);
            return kOk;
        case BackfillKind::Gradient:
            FillVerticalGradient(px, width, height, static_cast<uint32_t>(request.color), static_cast<uint32_t>(request.endColor));
            return kOk;
        case BackfillKind::Texture: {
            // The sizes must be positive because they are divisors in the tiling below.
            if (!request.brush || request.brush->width <= 0 || request.brush->height <= 0) return kErrBrushNotFound;
            const Bitmap& b = *request.brush;
            for (int y = 0; y < height; ++y) {
                const uint32_t* row = BitmapRow(b, y % b.height);
                // Tiles start at the top left corner; with a brush 5 pixels wide, x = 7 reads
                // column 2.
                for (int x = 0; x < width; ++x) px[static_cast<size_t>(y) * width + x] = row[x % b.width] & 0xFFFFFF;
            }
            return kOk;
        }
        case BackfillKind::Picture: {
            if (!request.brush) return kErrBrushNotFound;
            // A start colour of -1 selects black and is tested first, so endColor is then ignored.
            // An endColor of -1 means no gradient.
            if (request.color == -1) solid(0);
            else if (request.endColor != -1)
                FillVerticalGradient(px, width, height, static_cast<uint32_t>(request.color), static_cast<uint32_t>(request.endColor));
            else solid(request.color);
            const Bitmap& b = *request.brush;
            // The picture is drawn once at its own size, so the background stays visible around it
            // and through its mask.
            Place(b, request.brushMask, PlaceX(request.pictureX, b.width, width), PlaceY(request.pictureY, b.height, height), width,
                  height, px);
            return kOk;
        }
        // Any other kind succeeds and leaves the buffer black.
        default:
            return kOk;
    }
}

}  // namespace kal
