// Pixel access for the transformations, one codec per stored layout.
//
// A codec reads and writes raw pixel values (Load/Store: 16-bit words,
// 3-byte values most significant byte first, 32-bit words) and splits a
// raw value into the channels that blending works on (Split/Join):
// 8-bit R, G, B for 3- and 4-byte pixels, and 5/6/5-bit R, G, B in the
// RGB565 layout for every 2-byte format. To8/From8 move between those
// channels and 8-bit ones for operations that weigh channels (gray).
//
// WithCodec picks the codec of a bitmap once per operation, so inner loops
// carry no format test.
#pragma once

#include <cstdint>
#include <utility>

#include "imaging/bitmap.h"

namespace kal {

struct Channels {
    int32_t r = 0, g = 0, b = 0;
};

// 32-bit words; Layout 0 = 0x00RRGGBB (formats 8 and 10 and any code that
// is not a 32-bit layout), 11 = 0xBBGGRR00, 12 = 0xRRGGBB00.
template <int Layout>
struct Codec32 {
    static constexpr int kBytes = 4;
    static uint32_t Load(const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    static void Store(uint8_t* p, uint32_t v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
    static uint32_t ToRgb(uint32_t v) {
        if constexpr (Layout == 11)
            return ((v >> 8) & 0xFF) << 16 | ((v >> 16) & 0xFF) << 8 | (v >> 24);
        else if constexpr (Layout == 12)
            return v >> 8;
        else
            return v & 0xFFFFFF;
    }
    static uint32_t FromRgb(uint32_t rgb) {
        if constexpr (Layout == 11)
            return (rgb & 0xFF) << 24 | ((rgb >> 8) & 0xFF) << 16 | ((rgb >> 16) & 0xFF) << 8;
        else if constexpr (Layout == 12)
            return (rgb & 0xFFFFFF) << 8;
        else
            return rgb & 0xFFFFFF;
    }
    static Channels Split(uint32_t v) {
        const uint32_t rgb = ToRgb(v);
        return {static_cast<int32_t>(rgb >> 16), static_cast<int32_t>((rgb >> 8) & 0xFF),
                static_cast<int32_t>(rgb & 0xFF)};
    }
    static uint32_t Join(Channels c) {
        return FromRgb(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                       static_cast<uint32_t>(c.b));
    }
    static Channels To8(Channels c) { return c; }
    static Channels From8(Channels c) { return c; }
};

// 3-byte values, most significant byte first. Bgr = the bytes are B, G, R
// (format 9); otherwise R, G, B.
template <bool Bgr>
struct Codec24 {
    static constexpr int kBytes = 3;
    static uint32_t Load(const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    static void Store(uint8_t* p, uint32_t v) {
        p[0] = static_cast<uint8_t>(v >> 16);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v);
    }
    static Channels Split(uint32_t v) {
        const int32_t hi = static_cast<int32_t>((v >> 16) & 0xFF), mid = static_cast<int32_t>((v >> 8) & 0xFF),
                      lo = static_cast<int32_t>(v & 0xFF);
        if constexpr (Bgr) return {lo, mid, hi};
        else return {hi, mid, lo};
    }
    static uint32_t Join(Channels c) {
        const uint32_t hi = static_cast<uint32_t>(Bgr ? c.b : c.r), lo = static_cast<uint32_t>(Bgr ? c.r : c.b);
        return hi << 16 | static_cast<uint32_t>(c.g) << 8 | lo;
    }
    static Channels To8(Channels c) { return c; }
    static Channels From8(Channels c) { return c; }
};

// 16-bit words of the formats 0..7, blended in the RGB565 layout. Codes
// outside 0..7 on a 2-byte bitmap are read as RGB565.
struct Codec16 {
    static constexpr int kBytes = 2;
    bool swapped = false;  // the two bytes of the word exchanged
    bool bgr = false;      // blue in the top bits
    bool is555 = false;    // 5-bit green

    static uint32_t Load(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
    static void Store(uint8_t* p, uint32_t v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    Channels Split(uint32_t v) const {
        if (swapped) v = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
        Channels c;
        if (is555) c = {static_cast<int32_t>((v >> 10) & 31), static_cast<int32_t>(((v >> 5) & 31) << 1),
                        static_cast<int32_t>(v & 31)};
        else c = {static_cast<int32_t>((v >> 11) & 31), static_cast<int32_t>((v >> 5) & 63),
                  static_cast<int32_t>(v & 31)};
        if (bgr) std::swap(c.r, c.b);
        return c;
    }
    uint32_t Join(Channels c) const {
        if (bgr) std::swap(c.r, c.b);
        uint32_t v = is555 ? (static_cast<uint32_t>(c.r) << 10 | static_cast<uint32_t>(c.g >> 1) << 5 |
                              static_cast<uint32_t>(c.b))
                           : (static_cast<uint32_t>(c.r) << 11 | static_cast<uint32_t>(c.g) << 5 |
                              static_cast<uint32_t>(c.b));
        if (swapped) v = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
        return v;
    }
    static Channels To8(Channels c) { return {c.r << 3, c.g << 2, c.b << 3}; }
    static Channels From8(Channels c) { return {c.r >> 3, c.g >> 2, c.b >> 3}; }
};

// Calls fn(codec) with the codec of the bitmap's depth and format and
// returns true; false (fn not called) for a depth other than 2, 3 or 4.
template <class Fn>
bool WithCodec(const Bitmap& bitmap, Fn&& fn) {
    switch (bitmap.bytesPerPixel) {
        case 4:
            if (bitmap.pixelFormat == kBGRX32) fn(Codec32<11>{});
            else if (bitmap.pixelFormat == kRGBX32) fn(Codec32<12>{});
            else fn(Codec32<0>{});
            return true;
        case 3:
            if (bitmap.pixelFormat == kBGR24) fn(Codec24<true>{});
            else fn(Codec24<false>{});
            return true;
        case 2: {
            Codec16 c;
            const int32_t f = bitmap.pixelFormat;
            if (f >= kRGB555 && f <= kBGR565Swapped) {
                c.is555 = f <= kBGR555Swapped;
                c.bgr = (f & 1) != 0;
                c.swapped = (f & 2) != 0;
            }
            fn(c);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kal
