/*
 * Generates one synthetic picture in memory and stores it twice, as PNG through the player's own
 * SavePicture and as JPEG through libjpeg directly. The two decoders read such files back with the
 * bare libraries, one row at a time into a buffer that is overwritten, so no full picture is held.
 * Their results are discarded; only the work matters.
 */
#include "bench_pictures.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "imaging/bitmap.h"
#include "imaging/picture_file.h"

namespace kal::bench {

namespace {

constexpr int W = 1920, H = 1080;

// A photo-like picture: smooth gradients, a disc and a little noise.
std::vector<uint8_t> SyntheticRgb() {
    std::vector<uint8_t> rgb(size_t{W} * H * 3);
    // The fixed seed makes the noise, and so the picture, the same on each run.
    std::mt19937 rng(3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * W + x) * 3];
            // Noise from -4 to 4, shared by the three channels of a pixel; the clamps below keep
            // the sums within a byte.
            const int n = static_cast<int>(rng() % 9) - 4;
            const bool disc = (x - 900) * (x - 900) + (y - 500) * (y - 500) < 300 * 300;
            p[0] = static_cast<uint8_t>(std::clamp(x * 255 / W + n, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp((disc ? 200 : y * 255 / H) + n, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(((x + y) / 8) % 256 + n, 0, 255));
        }
    return rgb;
}

}  // namespace

void WriteBenchPictures(const std::string& dir) {
    const std::vector<uint8_t> rgb = SyntheticRgb();
    Bitmap* b = AllocBitmap(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * W + x) * 3];
            // Packs red, green and blue with a zero top byte. Without noise, the disc's centre
            // (900, 500) has 119, 200 and 175, giving 0x77C8AF.
            BitmapRow(*b, y)[x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    SavePicture(kImgFmtPng, b, W, H, (dir + "/bench.png").c_str(), nullptr, 0, nullptr);
    FreeBitmap(b);

    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    FILE* f = std::fopen((dir + "/bench.jpg").c_str(), "wb");
    jpeg_stdio_dest(&c, f);
    c.image_width = W, c.image_height = H, c.input_components = 3, c.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the quality, so jpeg_set_quality has to
    // follow it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // The library advances next_scanline as it writes, which picks the next row here and ends
        // the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(c.next_scanline) * W * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

void BarePngDecode(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    std::vector<uint8_t> row(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
}

void BareJpegDecode(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    // Reading the header chooses a default output format, so this override must come after it and
    // before decompression starts.
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    // The output width is only settled once decompression has started; RGB takes 3 bytes per
    // pixel.
    std::vector<uint8_t> row(size_t{c.output_width} * 3);
    while (c.output_scanline < c.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
}

}  // namespace kal::bench
