#include "imaging/bgpic_fill.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "imaging/blit.h"
#include "imaging/color.h"

namespace kal {

namespace {

// One channel of the gradient: s + v * (e - s) / h.
uint32_t Channel(uint32_t start, uint32_t end, int shift, int64_t v, int64_t h) {
    const int64_t s = (start >> shift) & 0xFF, e = (end >> shift) & 0xFF;
    const int64_t c = s + v * (e - s) / h;
    return static_cast<uint32_t>(c & 0xFF) << shift;
}

void StorePixel(Bitmap* b, int32_t x, int32_t y, uint32_t rgb) {
    if (b->bytesPerPixel == 4) BitmapRow(*b, y)[x] = ColorToPixel(rgb, b->pixelFormat);
    else PlotPixel(b, x, y, rgb);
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
    const int32_t t = angle >= 0 ? angle % 360 : (360 - (-static_cast<int64_t>(angle)) % 360) % 360;
    const bool firstOrThird = (t <= 90) || (t >= 181 && t <= 270);
    const int64_t w = firstOrThird ? H : -static_cast<int64_t>(H);
    const int64_t A = firstOrThird ? 0 : H;
    const int64_t sigma = (t >= 91 && t <= 270) ? -1 : 1;
    const int64_t Kx = sigma == -1 ? H - A : A;
    const int64_t Y0 = sigma == -1 ? H : 0;
    const int64_t D = O * W - w * R;
    if (D == 0) return;
    // v = (Kx O W - Y0 w R - j sigma w R + i sigma w O) / D, with 64-bit
    // products so that large pictures cannot overflow.
    const int64_t base = Kx * O * W - Y0 * w * R;
    const int64_t perRow = -sigma * w * R;
    const int64_t perColumn = sigma * w * O;
    for (int32_t j = 0; j < H; ++j) {
        for (int32_t i = 0; i < W; ++i) {
            const int64_t v = (base + j * perRow + i * perColumn) / D;
            const uint32_t rgb = Channel(start, end, 16, v, H) | Channel(start, end, 8, v, H) | Channel(start, end, 0, v, H);
            StorePixel(bitmap, x + i, y + j, rgb);
        }
    }
}

void DrawTexture(Bitmap* bitmap, int32_t x, int32_t y, int32_t W, int32_t H, const Bitmap* tile) {
    if (!bitmap || !tile || tile->width <= 0 || tile->height <= 0 || W <= 0 || H <= 0) return;
    const int32_t bw = tile->width, bh = tile->height;
    for (int32_t i = 0; i <= H / bh; ++i) {
        const int32_t th = (i + 1) * static_cast<int64_t>(bh) > H ? H - i * bh : bh;
        if (th <= 0) continue;
        for (int32_t j = 0; j <= W / bw; ++j) {
            const int32_t tw = (j + 1) * static_cast<int64_t>(bw) > W ? W - j * bw : bw;
            if (tw > 0) BltBitMap(tile, 0, 0, bitmap, x + j * bw, y + i * bh, tw, th);
        }
    }
}

}  // namespace kal
