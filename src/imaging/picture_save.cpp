// SavePicture: packs the picture, applies its mask or alpha channel and
// hands it to the chosen writer.
#include "imaging/blit.h"
#include "imaging/picture_file.h"
#include "imaging/picture_writers.h"
#include "runtime/error_state.h"

namespace kal {

// Works on a packed copy, so the bitmap keeps its own pixels. An area larger than the bitmap is
// refused, not cut.
ErrorCode SavePicture(int32_t format, const Bitmap* bitmap, int32_t width, int32_t height,
                      const char* fileName, const Mask* mask, uint32_t colour,
                      const AlphaChannel* alpha) {
    if (!bitmap || width <= 0 || height <= 0 || width > bitmap->width || height > bitmap->height)
        return kErrWrongUsage;
    const MemBuffer<uint32_t> packed = PixelsFromBitmap(bitmap, width, height);
    if (!packed) return kErrOutOfMemory;
    uint32_t* const px = packed.get();
    // A mask or alpha channel that does not cover the whole area is ignored. Dropping alpha here
    // also makes WritePng write plain RGB.
    if (mask && (mask->width < width || mask->height < height)) mask = nullptr;
    if (alpha && (alpha->width < width || alpha->height < height)) alpha = nullptr;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = px + static_cast<int64_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            // The mask comes first: the alpha step below then replaces the top byte that colour
            // brought along.
            if (mask && !MaskBit(*mask, x, y)) row[x] = colour;
            if (alpha) {
                const uint32_t a = alpha->data[static_cast<int64_t>(y) * alpha->bytesPerRow + x];
                row[x] = (row[x] & 0x00FFFFFF) | (a << 24);
                // With a = 0, pixel 0x00102030 and colour 0x00FF0000 give 0x00FF2030; the top byte
                // stays 0.
                if (a == 0) row[x] |= colour & 0x00FFFFFF;
            }
        }
    }
    // This value stays for a format that is neither BMP nor PNG.
    ErrorCode err = kErrWrongUsage;
    SetErrorArgText(fileName ? fileName : "");
    if (!fileName) {
        err = kErrCannotWriteFile;
    } else if (format == kImgFmtBmp) {
        err = WriteBmp(fileName, px, width, height);
    } else if (format == kImgFmtPng) {
        err = WritePng(fileName, px, width, height, alpha != nullptr);
    }
    return err;
}

}  // namespace kal
