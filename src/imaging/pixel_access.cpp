// Single pixels of Bitmaps and Masks.
#include "imaging/blit.h"
#include "imaging/color.h"
#include "imaging/window_hooks.h"

namespace kal {

namespace {
bool Inside(int32_t x, int32_t y, int32_t w, int32_t h) { return x >= 0 && y >= 0 && x < w && y < h; }
}  // namespace

void PlotPixel(Bitmap* bitmap, int32_t x, int32_t y, uint32_t rgb) {
    // Without a bitmap the plot goes to the window; this has to come before the tests below, which
    // read the record.
    if (!bitmap) {
        WindowPlot(x, y, rgb);
        return;
    }
    if (bitmap->bytesPerPixel != 4 || !Inside(x, y, bitmap->width, bitmap->height)) return;
    BitmapRow(*bitmap, y)[x] = ColorToPixel(rgb, bitmap->pixelFormat);
}

uint32_t ReadPixel(const Bitmap* bitmap, int32_t x, int32_t y) {
    // A black pixel gives 0 too, so a caller cannot tell a refused read from black.
    if (!bitmap || bitmap->bytesPerPixel != 4 || !Inside(x, y, bitmap->width, bitmap->height)) return 0;
    return BitmapRow(*bitmap, y)[x] & 0xFFFFFF;
}

void PlotMaskPixel(Mask* mask, int32_t x, int32_t y, bool set) {
    if (mask && Inside(x, y, mask->width, mask->height)) SetMaskBit(*mask, x, y, set);
}

bool ReadMaskPixel(const Mask* mask, int32_t x, int32_t y) {
    // A missing mask and a point outside it both read like a cleared bit.
    return mask && Inside(x, y, mask->width, mask->height) && MaskBit(*mask, x, y);
}

}  // namespace kal
