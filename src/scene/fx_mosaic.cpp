// PIXELZOOM (132-133): pictures shown as a mosaic of square blocks cut
// from the top-left corner; each block takes the colour of the pixel at
// its own top-left corner (and that pixel's mask bit or alpha value).
// PIXELZOOM1: the new picture, the block size rising from 1 to 24 and
// falling back to 1; PIXELZOOM2: the old picture with rising blocks, then
// the new one with falling blocks. 48 frames whatever the speed.
#include <algorithm>
#include <cstring>

#include "imaging/blit.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_pixels.h"
#include "scene/fx_routines.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

constexpr int32_t kFrames = 48, kPeak = 24;

// Block size of frame f: 1 .. 24, then 24 .. 1.
int32_t BlockOf(int32_t f) { return f < kPeak ? f + 1 : kFrames - f; }

struct Picture {
    const Bitmap* bitmap;
    const Mask* mask;
    const AlphaChannel* alpha;
};

// The mosaic of pic with blocks of b into work; where pic has a mask or
// alpha channel, work holds the old picture underneath.
void Mosaic(const Picture& pic, int32_t b, int32_t w, int32_t h, Bitmap* work) {
    const bool opaque = !pic.mask && !pic.alpha;
    for (int32_t y0 = 0; y0 < h; y0 += b) {
        const int32_t bh = std::min(b, h - y0);
        const uint32_t* src = RowOf(pic.bitmap, y0);
        for (int32_t y = y0; y < y0 + bh; ++y) {
            uint32_t* d = RowOf(work, y);
            if (opaque && y > y0) {
                std::memcpy(d, RowOf(work, y0), static_cast<size_t>(w) * 4);
                continue;
            }
            for (int32_t x0 = 0; x0 < w; x0 += b) {
                const int32_t bw = std::min(b, w - x0);
                const uint32_t c = src[x0] & 0xFFFFFF;
                if (opaque) {
                    std::fill(d + x0, d + x0 + bw, c);
                } else if (pic.mask) {
                    if (MaskBit(*pic.mask, x0, y0)) std::fill(d + x0, d + x0 + bw, c);
                } else {
                    const uint32_t a = pic.alpha->data[y0 * pic.alpha->bytesPerRow + x0];
                    if (a == 255) std::fill(d + x0, d + x0 + bw, c);
                    else if (a != 0)
                        for (int32_t x = x0; x < x0 + bw; ++x) d[x] = Mix(d[x], c, a);
                }
            }
        }
    }
}

}  // namespace

ErrorCode RunPixelZoom(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height;
    BitmapHandle work(AllocBitmap(w, h));
    if (!work) return kErrOutOfMemory;
    const Picture fresh{r.newPicture, r.mask, r.alpha}, old{r.oldPicture, nullptr, nullptr};
    const bool two = r.effect == PixelZoom2;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        // Removing an object: PIXELZOOM1 stops after the rising half and
        // shows the old picture; PIXELZOOM2 dissolves the object into
        // blocks and the old picture out of them.
        if (r.reverse && !two && k == kPeak) {
            f.Old(0, 0, w, h);
            return true;
        }
        const bool first = k < kPeak;
        const Picture& pic = two ? ((first != r.reverse) ? old : fresh) : fresh;
        if (pic.mask || pic.alpha) BltBitMap(r.oldPicture, r.x - r.oldX, r.y - r.oldY, work.get(), 0, 0, w, h);
        Mosaic(pic, BlockOf(k), w, h, work.get());
        f.Copy(work.get(), 0, 0, 0, 0, w, h);
        return k + 1 >= kFrames;
    });
}

}  // namespace kal::fx
