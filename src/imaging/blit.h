// The blit family: rectangle operations between Bitmaps, Masks and
// AlphaChannels. Callers pass rectangles that lie inside both pictures
// (ClipBlit in clip.h is the clipping step of drawing); for safety every
// operation still cuts its rectangle to the records it touches with
// ClipBlitRect (rect.h), which changes nothing for a rectangle that fits.
//
// One argument order for all of them: the source record and the source
// origin, then the destination record and the destination origin, then the
// size, then what the operation needs besides (a mask or alpha channel laid
// over the source, a colour, a level, a mode):
//   src, sx, sy, dst, dx, dy, w, h, ...
// copies the w x h rectangle at (sx, sy) in src to (dx, dy) in dst.
// Operations on one record take it first: dst, x, y, w, h, ....
// A null destination Bitmap means the display window where stated (see
// window_hooks.h); elsewhere it prints a diagnostic and does nothing.
//
// Alpha operations use d' = d + ((a * (s - d)) >> 8) per channel (signed
// product, arithmetic shift); a = 0 leaves d, a = 255 copies the source word.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"
#include "runtime/mem_buffer.h"

namespace kal {

// Plain copy; null dst = the window; null src does nothing.
void BltBitMap(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
               int32_t w, int32_t h);
// Copies the pixels whose mask bit (laid over the source) is 1.
void BltMask(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
             int32_t w, int32_t h, const Mask* mask);
// Writes rgb where template bit (tx+i, ty+j) is 1.
void BltTemplate(const Mask* templ, int32_t tx, int32_t ty, Bitmap* dst, int32_t dx, int32_t dy,
                 int32_t w, int32_t h, uint32_t rgb);
// Solid fill; null dst = the window.
void FillRect(Bitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb);
// Blends through an AlphaChannel laid over the source.
void BltAlphaBitmap(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx,
                    int32_t dy, int32_t w, int32_t h, const AlphaChannel* alpha);
// Blends src over dst at a fixed level (255 = the source), through the
// source's mask when given, or through srcAlpha (alphaW x alphaH) scaled by
// the level. kErrOutOfMemory when the scaled alpha cannot be made.
ErrorCode BltBlend(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
                   int32_t w, int32_t h, int32_t level, const Mask* srcMask, const AlphaChannel* srcAlpha,
                   int32_t alphaW, int32_t alphaH);

// Modes of BltAlphaChannel.
enum AlphaChannelMode : int32_t {
    kCoverageSet = 0,      // set the colour where coverage is non-zero
    kCoverageBlend = 1,    // blend by coverage
    kCoverageToAlpha = 2,  // blend, and build up the destination's alpha channel
    kCoverage16 = 3,       // as 2 with 16-bit coverage elements
};
struct AlphaChannelDraw {
    const AlphaChannel* coverage = nullptr;  // covW x covH, laid over the source
    int32_t sx = 0, sy = 0;
    Bitmap* dst = nullptr;
    int32_t dx = 0, dy = 0, w = 0, h = 0;
    int32_t covW = 0, covH = 0, dstW = 0, dstH = 0;
    uint32_t rgb = 0;
    int32_t mode = kCoverageBlend;
    AlphaChannel* dstAlpha = nullptr;  // the destination picture's own alpha, or null
    int32_t intensity = 255;
    const uint16_t* coverage16 = nullptr;  // mode 3
    int32_t coverage16Stride = 0;          // elements per row
    const Bitmap* colourSource = nullptr;  // pixels to draw instead of rgb
};
// Draws a colour (or colourSource's pixels) through coverage; clips its
// rectangle against the coverage (and colourSource) and destination sizes
// first.
void BltAlphaChannel(const AlphaChannelDraw& d);

// Modes of CopyAlphaRect.
enum AlphaCopyMode : int32_t {
    kAlphaCopy = 0,
    kAlphaCopyNonZero = 1,
    kAlphaInvertNonZero = 2,
    kAlphaOpaqueNonZero = 3,
    kAlphaScaleNonZero = 4,
    kAlphaInvertBoth = 5,
    kAlphaValueNonZero = 6,
};
// Alpha-to-alpha copy; clips negative destination coordinates and the right
// and bottom edges against both sizes.
void CopyAlphaRect(const AlphaChannel* src, int32_t sx, int32_t sy, AlphaChannel* dst, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t mode, int32_t value);
// Where the source bit is 1, sets (set = true) or clears the destination bit.
void CopyMaskRect(const Mask* src, int32_t sx, int32_t sy, Mask* dst, int32_t dx, int32_t dy,
                  int32_t w, int32_t h, bool set);
void SetMaskRect(Mask* mask, int32_t x, int32_t y, int32_t w, int32_t h, bool set);

enum MaskModeValue : int32_t { kMaskVisible = 0, kMaskInvisible = 1 };
// Writes every bit of the rectangle: alpha 255 -> 1 (kMaskVisible) or the reverse.
void MaskFromAlpha(const AlphaChannel* alpha, int32_t sx, int32_t sy, Mask* mask, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t maskMode);
// Writes value into the alpha bytes whose mask bit is 1.
void AlphaFromMask(const Mask* mask, int32_t sx, int32_t sy, AlphaChannel* alpha, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t value);
void FillAlphaRect(AlphaChannel* alpha, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value);
// dst[i] = level * src[i] / 255 over w x h packed bytes.
void ScaleAlpha(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t level);

// New zeroed mask of w x h: bit 0 where the pixel equals ColorToPixel(rgb).
Mask* MaskFromColor(const Bitmap* bitmap, int32_t w, int32_t h, uint32_t rgb);
// New bitmap (and mask when colour != -1 and outMask is given, bit 0 where
// the word equals colour) from a packed w x h array. kErrOutOfMemory with
// nothing made on failure (both handles empty).
ErrorCode BitmapFromPixels(const uint32_t* argb, int32_t colour, int32_t w, int32_t h,
                           BitmapHandle* outBitmap, MaskHandle* outMask);
// New packed copy of the top-left w x h, or null.
MemBuffer<uint32_t> PixelsFromBitmap(const Bitmap* bitmap, int32_t w, int32_t h);

// Single pixels. Out-of-range coordinates do nothing (reads give 0);
// PlotPixel on a null bitmap plots on the window.
void PlotPixel(Bitmap* bitmap, int32_t x, int32_t y, uint32_t rgb);
uint32_t ReadPixel(const Bitmap* bitmap, int32_t x, int32_t y);
void PlotMaskPixel(Mask* mask, int32_t x, int32_t y, bool set);
bool ReadMaskPixel(const Mask* mask, int32_t x, int32_t y);

}  // namespace kal
