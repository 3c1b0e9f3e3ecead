// Fuzz target of the picture transformations: the input chooses an
// operation, a small picture of any depth with or without mask or alpha
// channel, the operation's numbers, and the pixel bytes.
//
// Layout: op, width, height, format, records, four signed 16-bit numbers
// (big-endian), flags, two colours (4 bytes each), then bytes that fill the
// pixels, the mask or alpha bytes and the colour pairs, repeated as needed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/transform/brush_transform.h"
#include "imaging/transform/color_ops.h"
#include "imaging/transform/fit_size.h"
#include "imaging/transform/flood_fill.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/rotate.h"
#include "imaging/transform/scale.h"

namespace {

using namespace kal;

// Turns one input into a single transformation call: a fixed 22-byte header is read field by
// field, the bytes after it fill a small picture, a switch runs one operation, and the picture is
// freed. Reader returns zeros once the input is used up, so a short input still gives a complete
// header. Filler starts where Reader stopped and keeps one running position through the pixels,
// the mask or alpha bytes and whatever an operation draws.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t U8() { return pos < size ? data[pos++] : 0; }
    int32_t S16() {
        // The high byte is read in its own statement because C++ does not fix which operand of |
        // is evaluated first. Bytes FF FE give 0xFFFE, which the cast turns into -2.
        const int32_t hi = U8();
        return static_cast<int16_t>(hi << 8 | U8());
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | U8();
        return v;
    }
};

// Repeats the rest of the input.
struct Filler {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    // The size test also keeps the modulo from dividing by zero. With no bytes left the values run
    // 0, 37, 74 and so on modulo 256, so the eighth is 3.
    uint8_t Next() { return size ? data[pos++ % size] : static_cast<uint8_t>(pos++ * 37); }
};

struct Format { int32_t bpp, format; };
// The entry point picks a row with a literal 13, so adding or removing a row means changing that
// number too.
constexpr Format kFormats[] = {{4, kXRGB32}, {4, kBGRX32}, {4, kRGBX32}, {3, kRGB24}, {3, kBGR24},
                               {2, kRGB555}, {2, kBGR555}, {2, kRGB555Swapped}, {2, kBGR555Swapped},
                               {2, kRGB565}, {2, kBGR565}, {2, kRGB565Swapped}, {2, kBGR565Swapped}};

BrushPicture MakePicture(int32_t w, int32_t h, Format f, int records, Filler& fill) {
    Bitmap like;
    like.bytesPerPixel = f.bpp;
    like.pixelFormat = f.format;
    BrushPicture p;
    p.bitmap = AllocBitmapLike(like, w, h).release();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w * f.bpp; ++x) RowBytes(*p.bitmap, y)[x] = fill.Next();
    if (records == 1) {
        p.mask = AllocMask(w, h, true);
        for (int32_t i = 0; i < h * p.mask->bytesPerRow; ++i) p.mask->data[i] = fill.Next();
    } else if (records == 2) {
        p.alpha = AllocAlphaChannel(w, h, false);
        for (int32_t i = 0; i < w * h; ++i) p.alpha->data[i] = fill.Next();
    }
    return p;
}

void Free(const BrushPicture& p) {
    FreeBitmap(p.bitmap);
    FreeMask(p.mask);
    FreeAlphaChannel(p.alpha);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const int op = in.U8() % 13;
    const int32_t w = 1 + in.U8() % 48, h = 1 + in.U8() % 48;
    const Format f = kFormats[in.U8() % 13];
    const int records = in.U8() % 3;
    const int32_t a = in.S16(), b = in.S16(), c = in.S16(), d = in.S16();
    const uint8_t flags = in.U8();
    const uint32_t colour1 = in.U32(), colour2 = in.U32();
    Filler fill{data + in.pos, in.pos < size ? size - in.pos : 0};
    BrushPicture pic = MakePicture(w, h, f, records, fill);
    const bool smooth = flags & 1;

    switch (op) {
        case 0: {
            ScaledPicture out;
            // Remainders keep their sign, so a % 64 spans -63..63. The cast comes before the
            // subtraction to make it signed: colour1 = 5 gives -15, and the full range is
            // -20..279.
            ScaleBitmap(pic.bitmap, pic.mask, pic.alpha, a % 64, b % 64, nullptr, c % 80, d % 80,
                        static_cast<int32_t>(colour1 % 300) - 20, static_cast<int32_t>(colour2 % 300) - 20, smooth, &out);
            break;
        }
        case 1: {
            Bitmap like;
            like.bytesPerPixel = (flags & 2) ? f.bpp : 4;
            like.pixelFormat = (flags & 2) ? f.format : kXRGB32;
            const BitmapHandle dst = AllocBitmapLike(like, 1 + (colour1 % 64), 1 + (colour2 % 64));
            ScaleBitmap(pic.bitmap, nullptr, nullptr, a % 64, b % 64, dst.get(), c % 80, d % 80, 1 + (a & 127),
                        1 + (b & 127), smooth, nullptr);
            break;
        }
        case 2: {
            ScaledPicture out;
            RotateBitmap(pic.bitmap, pic.mask, pic.alpha, a / 57.0, b / 1000.0, smooth, &out);
            break;
        }
        case 3: ApplyRotateBrush(pic, a + c / 1000.0, b / 1000.0, d / 1000.0, smooth); break;
        case 4: ApplyScaleBrush(pic, (flags & 2) ? kKeepAspectRatio : c % 200, (flags & 4) ? kKeepAspectRatio : d % 200, smooth); break;
        case 5: TintBitmap(pic.bitmap, a % 64, b % 64, c % 64, d % 64, colour1, static_cast<int32_t>(colour2 % 400) - 50); break;
        case 6: ApplyBrushToGray(pic); break;
        case 7: ApplyInvertBrush(pic); break;
        case 8: {
            std::vector<ColourPair> pairs(flags % 24);
            // The first colour repeats one byte and the second spreads the next one: two bytes of
            // 0x10 give 0x101010 and 0x102030. The mask drops carries above 24 bits.
            for (ColourPair& p : pairs) p = {fill.Next() * 0x010101u & 0xFFFFFF, fill.Next() * 0x010203u & 0xFFFFFF};
            ApplyReplaceColors(pic, pairs);
            break;
        }
        case 9: ApplyFlipBrush(pic, flags & 2); break;
        case 10: {
            // Small numbers as coordinates, or position constants with an offset.
            const int32_t x = (flags & 2) ? -100000 + 10000 * (a & 7) + (b % 50) : a % 64;
            // Each axis has its own flag, so a constant can meet a plain coordinate. With flag 4
            // set, c & 7 = 2 and d % 50 = 10 give -79990; otherwise y lies in -63..63.
            const int32_t y = (flags & 4) ? -100000 + 10000 * (c & 7) + (d % 50) : c % 64;
            ApplyFloodFill(pic, x, y, colour1 & 0xFFFFFF, colour2 & 0xFFFFFF);
            break;
        }
        case 11: {
            // The source has its own size, up to 64 by 64, and its bytes continue where the first
            // picture's ended. It is a separate allocation and needs its own Free.
            BrushPicture source = MakePicture(1 + (a & 63), 1 + (b & 63), {4, kXRGB32}, (flags >> 1) % 3, fill);
            ApplyMixBrush(pic, source, c % 400);
            Free(source);
            break;
        }
        default:
            ApplyInvertMask(pic);
            ApplyInvertAlphaChannel(pic);
            break;
    }
    // The cases all break to this point; a return from inside the switch would leak the picture.
    Free(pic);
    return 0;
}
