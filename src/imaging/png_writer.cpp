// The PNG writer, through libpng with writes through the file layer.
#include <csetjmp>
#include <memory>
#include <new>

#include <png.h>

#include "imaging/picture_file.h"
#include "imaging/picture_writers.h"
#include "runtime/file_layer.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

// What an encode owns besides the file (whose close is checked, so it is
// closed by hand). Heap-held and reached through a pointer that does not
// change after setjmp, so the error exit finds it intact.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FileHandle* file = nullptr;
    MemBuffer<uint8_t> row;
    // Set by WriteData just before it raises the error, so that after the longjmp WritePng can
    // tell a failed write from any other libpng error.
    bool writeFailed = false;

    PngWrite() = default;
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;
    ~PngWrite() { DestroyPng(); }
    // Clears both pointers, so the destructor can call it again after WritePng has done so by
    // hand.
    void DestroyPng() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        png = nullptr;
        info = nullptr;
    }
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
    auto* w = static_cast<PngWrite*>(png_get_io_ptr(png));
    if (FileWrite(w->file, data, length) != length) {
        w->writeFailed = true;
        // Does not return: png_error calls OnError, which jumps back to the setjmp in WritePng.
        png_error(png, "Write error!");
    }
}
void FlushData(png_structp png) { FileFlush(static_cast<PngWrite*>(png_get_io_ptr(png))->file); }
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Runs wholly under the setjmp in WritePng, and a longjmp skips destructors, so this frame holds
// only plain values; the row buffer belongs to *s. libpng needs the calls in this order: header,
// info, h rows, end.
void Encode(PngWrite* s, const uint32_t* pixels, int32_t w, int32_t h, bool withAlpha) {
    png_set_write_fn(s->png, s, WriteData, FlushData);
    png_set_IHDR(s->png, s->info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s->png, s->info);
    const int channels = withAlpha ? 4 : 3;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* p = pixels + static_cast<int64_t>(y) * w;
        uint8_t* o = s->row.get();
        for (int32_t x = 0; x < w; ++x, o += channels) {
            // Shifts make the byte order independent of the machine: 0x80112233 is written as 11
            // 22 33, followed by 80 when alpha is wanted.
            o[0] = static_cast<uint8_t>(p[x] >> 16);
            o[1] = static_cast<uint8_t>(p[x] >> 8);
            o[2] = static_cast<uint8_t>(p[x]);
            if (withAlpha) o[3] = static_cast<uint8_t>(p[x] >> 24);
        }
        png_write_row(s->png, s->row.get());
    }
    png_write_end(s->png, nullptr);
}

}  // namespace

ErrorCode WritePng(const char* fileName, const uint32_t* pixels, int32_t w, int32_t h, bool withAlpha) {
    const std::unique_ptr<PngWrite> s(new (std::nothrow) PngWrite);
    if (!s) return kErrOutOfMemory;
    s->file = FileOpen(fileName, kFileWrite);
    if (!s->file) return kErrCannotWriteFile;
    // Volatile, because a local changed between setjmp and longjmp otherwise has no defined value
    // afterwards.
    volatile ErrorCode result = kErrOutOfMemory;
    // Four bytes per pixel are enough for both layouts; RGB rows leave the last quarter unused.
    // The result is tested below together with the libpng records, so a failure still reaches the
    // close.
    s->row = AllocRawBuffer<uint8_t>(static_cast<size_t>(w) * 4);
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (s->png) s->info = png_create_info_struct(s->png);
    if (s->row && s->png && s->info) {
        if (setjmp(png_jmpbuf(s->png)) == 0) {
            Encode(s.get(), pixels, w, h, withAlpha);
            result = kOk;
        } else {
            result = s->writeFailed ? kErrCannotWriteFile : kErrOutOfMemory;
        }
    }
    s->DestroyPng();
    // The close runs whether or not the encode succeeded. A close that returns 0 turns success
    // into kErrCannotWriteFile, but an earlier error is kept.
    if (FileClose(s->file) == 0 && result == kOk) result = kErrCannotWriteFile;
    return result;
}

}  // namespace kal
