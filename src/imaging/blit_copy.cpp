// Plain copy, masked copy, template fill and solid fill.
#include <cstdio>
#include <cstring>

#include "imaging/blit.h"
#include "imaging/color.h"
#include "imaging/copy_kernels.h"
#include "imaging/rect.h"
#include "imaging/window_hooks.h"

namespace kal {

namespace {

uint8_t* PixelAt(const Bitmap& b, int32_t x, int32_t y) {
    return b.pixels + static_cast<int64_t>(y) * b.bytesPerRow + static_cast<int64_t>(x) * b.bytesPerPixel;
}

bool SupportedDepth(const Bitmap& b) {
    return b.bytesPerPixel == 2 || b.bytesPerPixel == 3 || b.bytesPerPixel == 4;
}

// Stores a converted pixel value at p in the bitmap's depth (3-byte values
// most significant byte first).
void StoreValue(uint8_t* p, int32_t bpp, uint32_t v) {
    if (bpp == 4) {
        std::memcpy(p, &v, 4);
    } else if (bpp == 2) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else {
        p[0] = static_cast<uint8_t>(v >> 16);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v);
    }
}

// Copies w 32-bit pixels where the mask bits starting at bit x0 of m
// (0x80 of byte 0 being bit 0) are 1, eight pixels at a time: the eight
// bits are gathered from the one or two bytes they span (both inside the
// row, as the w pixels are), bytes of 0 or 0xFF skip or copy the pixels.
void MaskedRow32(const uint32_t* s, uint32_t* d, const uint8_t* m, int32_t x0, int32_t w) {
    int32_t i = 0;
    for (; i + 8 <= w; i += 8) {
        const int32_t p = x0 + i;
        const uint8_t* q = m + (p >> 3);
        const unsigned shift = static_cast<unsigned>(p & 7);
        const unsigned bits = shift ? ((q[0] << shift) | (q[1] >> (8 - shift))) & 0xFFu : q[0];
        if (bits == 0xFFu) std::memcpy(d + i, s + i, 32);
        else if (bits) MaskedCopy8(s + i, d + i, bits);
    }
    if (i == w) return;
    // The last 1..7 pixels: their bits gathered the same way, reading the
    // second byte only when they reach into it.
    const int32_t p = x0 + i, rest = w - i;
    const uint8_t* q = m + (p >> 3);
    const unsigned shift = static_cast<unsigned>(p & 7);
    unsigned bits = (q[0] << shift) & 0xFFu;
    if (shift + static_cast<unsigned>(rest) > 8) bits |= q[1] >> (8 - shift);
    for (int32_t k = 0; k < rest; ++k)
        if (bits & (0x80u >> k)) d[i + k] = s[i + k];
}

}  // namespace

void BltBitMap(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
               int32_t w, int32_t h) {
    if (!src || w <= 0 || h <= 0) return;
    if (!dst) {
        WindowPresent(src, sx, sy, dx, dy, w, h);
        return;
    }
    if (!SupportedDepth(*dst) || src->bytesPerPixel != dst->bytesPerPixel) return;
    BlitRect r{sx, sy, w, h, dx, dy};
    if (!ClipBlitRect(r, Bounds(src->width, src->height), Bounds(dst->width, dst->height))) return;
    // Overlapping rows (a picture copied onto itself) go through memmove.
    const bool overlap = src->pixels == dst->pixels;
    if (dst->bytesPerPixel == 4 && !overlap) {
        for (int32_t j = 0; j < r.h; ++j)
            CopyRow(BitmapRow(*src, r.srcY + j) + r.srcX, BitmapRow(*dst, r.dstY + j) + r.dstX, r.w);
        return;
    }
    const size_t rowBytes = static_cast<size_t>(r.w) * dst->bytesPerPixel;
    if (overlap && r.dstY > r.srcY) {  // copy bottom-up so no row is overwritten before it is read
        for (int32_t j = r.h - 1; j >= 0; --j)
            std::memmove(PixelAt(*dst, r.dstX, r.dstY + j), PixelAt(*src, r.srcX, r.srcY + j), rowBytes);
        return;
    }
    for (int32_t j = 0; j < r.h; ++j)
        std::memmove(PixelAt(*dst, r.dstX, r.dstY + j), PixelAt(*src, r.srcX, r.srcY + j), rowBytes);
}

void BltMask(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
             int32_t w, int32_t h, const Mask* mask) {
    if (!dst) {
        std::fputs("ERROR! BLTMASK() CALLED WITH DST=NULL!\n", stdout);
        return;
    }
    if (!src || !mask || w <= 0 || h <= 0 || !SupportedDepth(*dst) ||
        src->bytesPerPixel != dst->bytesPerPixel)
        return;
    // The mask is laid over the source: both bound the source side.
    BlitRect r{sx, sy, w, h, dx, dy};
    const Rect srcBounds = Intersect(Bounds(src->width, src->height), Bounds(mask->width, mask->height));
    if (!ClipBlitRect(r, srcBounds, Bounds(dst->width, dst->height))) return;
    const int32_t bpp = dst->bytesPerPixel;
    for (int32_t j = 0; j < r.h; ++j) {
        const uint8_t* m = mask->data + static_cast<int64_t>(r.srcY + j) * mask->bytesPerRow;
        if (bpp == 4) {
            MaskedRow32(BitmapRow(*src, r.srcY + j) + r.srcX, BitmapRow(*dst, r.dstY + j) + r.dstX, m, r.srcX, r.w);
            continue;
        }
        const uint8_t* s = PixelAt(*src, r.srcX, r.srcY + j);
        uint8_t* d = PixelAt(*dst, r.dstX, r.dstY + j);
        for (int32_t i = 0; i < r.w; ++i) {
            const int32_t x = r.srcX + i;
            if (m[x >> 3] & (0x80u >> (x & 7))) std::memcpy(d + i * bpp, s + i * bpp, bpp);
        }
    }
}

void BltTemplate(const Mask* templ, int32_t tx, int32_t ty, Bitmap* dst, int32_t dx, int32_t dy,
                 int32_t w, int32_t h, uint32_t rgb) {
    if (!dst) {
        std::fputs("ERROR! BLTTEMPLATE() CALLED WITH DST=NULL!\n", stdout);
        return;
    }
    if (!templ || w <= 0 || h <= 0 || !SupportedDepth(*dst)) return;
    BlitRect r{tx, ty, w, h, dx, dy};
    if (!ClipBlitRect(r, Bounds(templ->width, templ->height), Bounds(dst->width, dst->height))) return;
    const int32_t bpp = dst->bytesPerPixel;
    const uint32_t value = ColorToPixel(rgb, dst->pixelFormat);
    for (int32_t j = 0; j < r.h; ++j) {
        const uint8_t* m = templ->data + static_cast<int64_t>(r.srcY + j) * templ->bytesPerRow + (r.srcX >> 3);
        unsigned bit = 0x80u >> (r.srcX & 7);
        uint8_t* d = PixelAt(*dst, r.dstX, r.dstY + j);
        uint32_t* d32 = reinterpret_cast<uint32_t*>(d);
        for (int32_t i = 0; i < r.w; ++i) {
            if (*m & bit) {
                if (bpp == 4)
                    d32[i] = value;
                else
                    StoreValue(d + i * bpp, bpp, value);
            }
            bit >>= 1;
            if (!bit) {
                bit = 0x80u;
                ++m;
            }
        }
    }
}

void FillRect(Bitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (w <= 0 || h <= 0) return;
    if (!dst) {
        WindowFill(x, y, w, h, rgb);
        return;
    }
    Rect r{x, y, w, h};
    if (!SupportedDepth(*dst) || !ClipToPicture(r, dst->width, dst->height)) return;
    const uint32_t value = ColorToPixel(rgb, dst->pixelFormat);
    const int32_t bpp = dst->bytesPerPixel;
    if (bpp == 4 && static_cast<int64_t>(r.width) * 4 == dst->bytesPerRow) {
        // Whole rows lie one after the other: one run of words.
        FillWords(reinterpret_cast<uint32_t*>(PixelAt(*dst, r.x, r.y)), static_cast<size_t>(r.width) * r.height, value);
        return;
    }
    for (int32_t j = 0; j < r.height; ++j) {
        uint8_t* d = PixelAt(*dst, r.x, r.y + j);
        if (bpp == 4) {
            FillWords(reinterpret_cast<uint32_t*>(d), static_cast<size_t>(r.width), value);
        } else if (bpp == 2) {
            // Two pixels at a time with a doubled word, then an odd one.
            const uint32_t doubled = (value & 0xFFFF) | ((value & 0xFFFF) << 16);
            int32_t i = 0;
            for (; i + 2 <= r.width; i += 2) std::memcpy(d + i * 2, &doubled, 4);
            if (i < r.width) StoreValue(d + i * 2, 2, value);
        } else {
            for (int32_t i = 0; i < r.width; ++i) StoreValue(d + i * 3, 3, value);
        }
    }
}

}  // namespace kal
