/*
 * Encodes a pixel buffer row by row as a PNG through libpng, whose errors jump back to the setjmp
 * and on to the shared cleanup.
 */
#include "platform/surface_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace kal {

bool SaveSurfacePng(const std::string& path, const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so a longjmp out of libpng skips no destructor.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    volatile bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint32_t* src = pixels + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // The casts keep the low byte: 0x00112233 is stored as 0x11, 0x22, 0x33.
                row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose stands first so that it runs even after a failed encode; its own failure to flush
    // also returns false. A partly written file stays on disk.
    return std::fclose(f) == 0 && ok;
}

}  // namespace kal
