/*
 * Paints gradients and tiled textures straight into a bitmap. DrawGradient reduces the angle to
 * integer coefficients, so that each pixel's position v along the gradient is a linear function of
 * its column and row. It builds a table of colours indexed by v and then fills the rows from it,
 * with shortcuts when the colour changes along one axis only. DrawTexture repeats a brush with
 * plain blits.
 */
#include "imaging/bgpic_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "imaging/blit.h"
#include "imaging/color.h"

namespace kal {

namespace {

// One channel of the gradient: s + v * (e - s) / h.
uint32_t Channel(uint32_t start, uint32_t end, int shift, int64_t v, int64_t h) {
    const int64_t s = (start >> shift) & 0xFF, e = (end >> shift) & 0xFF;
    // Going from 0 to 255 with v = 50 and h = 100 gives 50 * 255 / 100 = 127.
    const int64_t c = s + v * (e - s) / h;
    return static_cast<uint32_t>(c & 0xFF) << shift;
}

}  // namespace

void DrawGradient(Bitmap* bitmap, int32_t x, int32_t y, int32_t W, int32_t H, uint32_t start, uint32_t end,
                  int32_t angle) {
    if (!bitmap) {
        std::printf("ERROR! DRAWGRADIENT() CALLED WITH DST=NULL!\n");
        return;
    }
    if (W <= 0 || H <= 0 || !bitmap->pixels) return;
    const double theta = angle * std::numbers::pi / 180.0;
    const int64_t O = static_cast<int64_t>(std::trunc(255.0 * std::sin(theta)));
    const int64_t R = static_cast<int64_t>(std::trunc(-255.0 * std::cos(theta)));
    // Brings the angle into 0..359. For -90 this is 360 - 90 = 270, and the outer remainder turns
    // the 360 that -360 would give into 0.
    const int32_t t = angle >= 0 ? angle % 360 : (360 - (-static_cast<int64_t>(angle)) % 360) % 360;
    const bool firstOrThird = (t <= 90) || (t >= 181 && t <= 270);
    const int64_t w = firstOrThird ? H : -static_cast<int64_t>(H);
    const int64_t A = firstOrThird ? 0 : H;
    const int64_t sigma = (t >= 91 && t <= 270) ? -1 : 1;
    const int64_t Kx = sigma == -1 ? H - A : A;
    // At angle 0 the terms reduce to v = j, so the top row gets the start colour. At 180 they give
    // v = H - j, so the top row gets the end colour.
    const int64_t Y0 = sigma == -1 ? H : 0;
    const int64_t D = O * W - w * R;
    // D divides every value below, so zero must leave here.
    if (D == 0) return;
    // v = (Kx O W - Y0 w R - j sigma w R + i sigma w O) / D, with 64-bit
    // products so that large pictures cannot overflow. v is linear in i
    // and j, so its range is that of the corners (about H + 1 values):
    // the colours are made once per value.
    const int64_t base = Kx * O * W - Y0 * w * R;
    const int64_t perRow = -sigma * w * R;
    const int64_t perColumn = sigma * w * O;
    auto valueAt = [&](int64_t i, int64_t j) { return (base + j * perRow + i * perColumn) / D; };
    int64_t vMin = valueAt(0, 0), vMax = vMin;
    for (int64_t v : {valueAt(W - 1, 0), valueAt(0, H - 1), valueAt(W - 1, H - 1)}) {
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    }
    // Truncating division by a fixed D keeps values in order, so no inner pixel falls outside the
    // corners' range and the table index stays valid. At angle 0 the table has H entries.
    std::vector<uint32_t> colours(static_cast<size_t>(vMax - vMin + 1));
    for (int64_t v = vMin; v <= vMax; ++v)
        colours[static_cast<size_t>(v - vMin)] =
            Channel(start, end, 16, v, H) | Channel(start, end, 8, v, H) | Channel(start, end, 0, v, H);
    auto colourAt = [&](int64_t i, int64_t j) { return colours[static_cast<size_t>(valueAt(i, j) - vMin)]; };

    // PlotPixel receives the colour as 0xRRGGBB; the conversion to the pixel format below applies
    // only to direct 4-byte writes.
    if (bitmap->bytesPerPixel != 4) {
        for (int32_t j = 0; j < H; ++j)
            for (int32_t i = 0; i < W; ++i) PlotPixel(bitmap, x + i, y + j, colourAt(i, j));
        return;
    }
    for (uint32_t& c : colours) c = ColorToPixel(c, bitmap->pixelFormat);
    for (int32_t j = 0; j < H; ++j) {
        uint32_t* row = BitmapRow(*bitmap, y + j) + x;
        // The column step is zero when the sine term is, at multiples of 180 degrees.
        if (perColumn == 0) {
            std::fill(row, row + W, colourAt(0, j));  // one colour per row
        } else if (perRow == 0 && j > 0) {
            // The first row has to be computed, as there is none above it to copy. bytesPerRow / 4
            // turns the byte stride into a step in 32-bit pixels.
            std::copy(row - bitmap->bytesPerRow / 4, row - bitmap->bytesPerRow / 4 + W, row);  // every row alike
        } else {
            for (int32_t i = 0; i < W; ++i) row[i] = colourAt(i, j);
        }
    }
}

void DrawTexture(Bitmap* bitmap, int32_t x, int32_t y, int32_t W, int32_t H, const Bitmap* tile) {
    if (!bitmap || !tile || tile->width <= 0 || tile->height <= 0 || W <= 0 || H <= 0) return;
    const int32_t bw = tile->width, bh = tile->height;
    for (int32_t i = 0; i <= H / bh; ++i) {
        // With H = 70 and 32-row tiles, the heights are 32, 32 and 6. With H = 64 the third pass
        // gets 0 and is skipped.
        const int32_t th = (i + 1) * static_cast<int64_t>(bh) > H ? H - i * bh : bh;
        if (th <= 0) continue;
        for (int32_t j = 0; j <= W / bw; ++j) {
            const int32_t tw = (j + 1) * static_cast<int64_t>(bw) > W ? W - j * bw : bw;
            if (tw > 0) BltBitMap(tile, 0, 0, bitmap, x + j * bw, y + i * bh, tw, th);
        }
    }
}

}  // namespace kal
