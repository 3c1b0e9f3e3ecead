// The JPEG decoder, through libjpeg with a data source over the file layer.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/picture_decoders.h"
#include "imaging/picture_file.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

constexpr size_t kJpegBlock = 4096;

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct JpegSource {
    jpeg_source_mgr base;
    FileHandle* file;
    bool startOfFile;
    JOCTET buffer[kJpegBlock];
};

void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void OutputMessage(j_common_ptr) {}  // warnings and traces are not shown

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = true; }

boolean FillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    size_t n = FileRead(src->file, src->buffer, kJpegBlock);
    if (n == 0) {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // The file ended early: finish the image with what was decoded.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->base.next_input_byte = src->buffer;
    src->base.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    while (count > static_cast<long>(src->base.bytes_in_buffer)) {
        count -= static_cast<long>(src->base.bytes_in_buffer);
        FillInput(cinfo);
    }
    if (count > 0) {
        src->base.next_input_byte += count;
        src->base.bytes_in_buffer -= static_cast<size_t>(count);
    }
}

void TermSource(j_decompress_ptr) {}

// Clears the top byte of n words, two words per step.
void ClearFillerBytes(uint32_t* row, int32_t n) {
    int32_t x = 0;
    for (; x + 2 <= n; x += 2) {
        uint64_t pair;
        std::memcpy(&pair, row + x, 8);
        pair &= 0x00FFFFFF00FFFFFFull;
        std::memcpy(row + x, &pair, 8);
    }
    if (x < n) row[x] &= 0x00FFFFFF;
}

// Everything a decode owns, so one destructor serves the error exit too.
// It lives on the heap and is reached through a pointer that does not
// change after setjmp, so a longjmp out of libjpeg finds it intact.
struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    MemHandle<JpegSource> src;
    MemBuffer<uint32_t> pixels;
    bool created = false;

    JpegDecode() = default;
    JpegDecode(const JpegDecode&) = delete;
    JpegDecode& operator=(const JpegDecode&) = delete;
    ~JpegDecode() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// The part after setjmp. It keeps nothing that needs destroying in its own
// frame (a longjmp skips it): what it makes goes straight into *d.
ErrorCode Decode(JpegDecode* d, FileHandle* file, DecodedPicture* out) {
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->src = AllocZeroedRecord<JpegSource>();
    if (!d->src) return kErrOutOfMemory;
    d->src->file = file;
    d->src->base.init_source = InitSource;
    d->src->base.fill_input_buffer = FillInput;
    d->src->base.skip_input_data = SkipInput;
    d->src->base.resync_to_restart = jpeg_resync_to_restart;
    d->src->base.term_source = TermSource;
    d->cinfo.src = &d->src->base;

    jpeg_read_header(&d->cinfo, TRUE);
    const ErrorCode sizeCheck = CheckPictureSize(d->cinfo.image_width, d->cinfo.image_height);
    if (sizeCheck != kOk) return sizeCheck;
    const int32_t w = static_cast<int32_t>(d->cinfo.image_width);
    const int32_t h = static_cast<int32_t>(d->cinfo.image_height);
    d->pixels = AllocPictureStore(w, h);
    if (!d->pixels) return kErrOutOfMemory;
#ifdef JCS_EXTENSIONS
    // Bytes B, G, R, X are the little-endian word 0xXXRRGGBB: decode straight
    // into the picture and clear the filler byte.
    d->cinfo.out_color_space = JCS_EXT_BGRX;
#else
    d->cinfo.out_color_space = JCS_RGB;
#endif
    jpeg_start_decompress(&d->cinfo);
    if (d->cinfo.output_width != d->cinfo.image_width || d->cinfo.output_height != d->cinfo.image_height)
        return kErrCannotLoadPicture;
    uint32_t* const pixels = d->pixels.get();
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        const int32_t y = static_cast<int32_t>(d->cinfo.output_scanline);
        uint32_t* row = pixels + static_cast<int64_t>(y) * w;
#ifdef JCS_EXTENSIONS
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        if (jpeg_read_scanlines(&d->cinfo, rows, 1) != 1) return kErrCannotLoadPicture;
        ClearFillerBytes(row, w);
#else
        // RGB triples decoded into the end of the row, then spread to words.
        JSAMPROW rgb = reinterpret_cast<JSAMPROW>(row) + static_cast<size_t>(w);
        JSAMPROW rows[1] = {rgb};
        if (jpeg_read_scanlines(&d->cinfo, rows, 1) != 1) return kErrCannotLoadPicture;
        for (int32_t x = 0; x < w; ++x)
            row[x] = (uint32_t(rgb[3 * x]) << 16) | (uint32_t(rgb[3 * x + 1]) << 8) | rgb[3 * x + 2];
#endif
    }
    jpeg_finish_decompress(&d->cinfo);
    out->pixels = std::move(d->pixels);
    out->width = w;
    out->height = h;
    return kOk;
}

}  // namespace

ErrorCode ReadJpeg(FileHandle* file, DecodedPicture* out) {
    FileSeek(file, 0, kSeekStart);
    const std::unique_ptr<JpegDecode> d(new (std::nothrow) JpegDecode);
    if (!d) return kErrOutOfMemory;
    d->cinfo.err = jpeg_std_error(&d->err.base);
    d->err.base.error_exit = ErrorExit;
    d->err.base.output_message = OutputMessage;
    volatile ErrorCode result = kErrCannotLoadPicture;
    if (setjmp(d->err.jump) == 0) result = Decode(d.get(), file, out);
    return result;
}

}  // namespace kal
