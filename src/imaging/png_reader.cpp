// The PNG decoder, through libpng with reads through the file layer.
//
// Plain pictures are read row by row into one row buffer and converted.
// Interlaced pictures ask libpng for bytes B, G, R, A (or B, G, R and a zero
// filler), which are exactly the little-endian words 0xAARRGGBB /
// 0x00RRGGBB, so every pass is merged straight into the picture's rows.
#include <csetjmp>
#include <memory>
#include <new>
#include <utility>

#include <png.h>

#include "imaging/picture_decoders.h"
#include "imaging/picture_file.h"
#include "imaging/pixel_rows.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

void ReadData(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<FileHandle*>(png_get_io_ptr(png));
    if (FileRead(file, data, length) != length) png_error(png, "Read error!");
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Everything a decode owns. It lives on the heap and is reached through a
// pointer that does not change after setjmp, so the error exit (a longjmp
// out of libpng) finds it intact and its destructor frees it all.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemBuffer<uint32_t> pixels;
    AlphaChannelHandle alpha;
    MemBuffer<uint8_t> row;

    PngDecode() = default;
    PngDecode(const PngDecode&) = delete;
    PngDecode& operator=(const PngDecode&) = delete;
    ~PngDecode() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// The part after setjmp. It keeps nothing that needs destroying in its own
// frame (a longjmp skips it): what it makes goes straight into *d.
ErrorCode Decode(PngDecode* d, FileHandle* file, DecodedPicture* out) {
    png_structp png = d->png;
    png_infop info = d->info;
    png_set_read_fn(png, file, ReadData);
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxPicturePixels),
                        static_cast<png_uint_32>(kMaxPicturePixels));
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const ErrorCode sizeCheck = CheckPictureSize(width, height);
    if (sizeCheck != kOk) return sizeCheck;

    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    const bool merged = passes > 1;
    // Every picture is RGB by now; alpha comes from the type or from tRNS.
    const bool withAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (merged) {
        png_set_bgr(png);
        if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    png_read_update_info(png, info);

    const int resultType = png_get_color_type(png, info);
    if (resultType != (withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB))
        return kErrCannotLoadPicture;
    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    const size_t rowBytes = static_cast<size_t>(w) * (merged || withAlpha ? 4 : 3);
    if (png_get_rowbytes(png, info) != rowBytes) return kErrCannotLoadPicture;
    d->pixels = AllocPictureStore(w, h);
    if (!d->pixels) return kErrOutOfMemory;
    if (withAlpha) {
        d->alpha.reset(AllocAlphaChannel(w, h, false));
        if (!d->alpha) return kErrOutOfMemory;
    }
    uint32_t* const pixels = d->pixels.get();
    uint8_t* const alpha = withAlpha ? d->alpha->data : nullptr;
    if (merged) {
        for (int pass = 0; pass < passes; ++pass)
            for (int32_t y = 0; y < h; ++y)
                png_read_row(png, reinterpret_cast<png_bytep>(pixels + static_cast<int64_t>(y) * w), nullptr);
        if (withAlpha) {
            const int64_t n = static_cast<int64_t>(w) * h;
            for (int64_t i = 0; i < n; ++i) alpha[i] = static_cast<uint8_t>(pixels[i] >> 24);
        }
    } else {
        d->row = AllocRawBuffer<uint8_t>(rowBytes);
        if (!d->row) return kErrOutOfMemory;
        uint8_t* const row = d->row.get();
        for (int32_t y = 0; y < h; ++y) {
            png_read_row(png, row, nullptr);
            uint32_t* out = pixels + static_cast<int64_t>(y) * w;
            if (withAlpha)
                RgbaRowToWords(row, out, alpha + static_cast<int64_t>(y) * w, w);
            else
                RgbRowToWords(row, out, w);
        }
    }
    png_read_end(png, nullptr);
    out->pixels = std::move(d->pixels);
    out->alpha = std::move(d->alpha);
    out->width = w;
    out->height = h;
    return kOk;
}

}  // namespace

ErrorCode ReadPng(FileHandle* file, DecodedPicture* out) {
    FileSeek(file, 0, kSeekStart);
    const std::unique_ptr<PngDecode> d(new (std::nothrow) PngDecode);
    if (!d) return kErrOutOfMemory;
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (d->png) d->info = png_create_info_struct(d->png);
    volatile ErrorCode result = kErrOutOfMemory;
    if (d->png && d->info) {
        result = kErrCannotLoadPicture;
        if (setjmp(png_jmpbuf(d->png)) == 0) result = Decode(d.get(), file, out);
    }
    return result;
}

}  // namespace kal
