// Picture files: recognising the type, loading into a packed pixel array
// and saving a picture as BMP or PNG. All reading goes through the file
// layer, so pictures linked into an applet (":::chunk" names) load like
// plain files.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "runtime/error_codes.h"
#include "runtime/mem_buffer.h"

namespace kal {

enum PictureType : int32_t {
    kPicTypeNone = 0,
    kPicTypeIlbm = 1,
    kPicTypeJpeg = 2,
    kPicTypePng = 3,
    kPicTypeBmp = 4,
    kPicTypeTiff = 5,  // recognised only
    kPicTypeGif = 6,   // recognised only
};

// Save formats (script constants IMGFMT_BMP and IMGFMT_PNG).
enum ImageFormat : int32_t { kImgFmtBmp = 0, kImgFmtPng = 1 };

// The largest picture the decoders accept, in pixels; larger ones end
// with "Out of memory!" before anything is allocated.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 27;

struct LoadPictureRequest {
    const char* fileName = nullptr;
    bool wantAlpha = false;
    // Results on success: pixels (width x height words, 0x00RRGGBB, or
    // 0xAARRGGBB for a PNG with alpha) and the alpha channel when asked for;
    // the caller takes them with release() or lets the request free them.
    MemBuffer<uint32_t> pixels;
    AlphaChannelHandle alpha;
    int32_t transparentColour = -1;
    int32_t width = 0;
    int32_t height = 0;
};

// 0 when the file cannot be opened or is no known picture type.
int32_t DetectPictureType(const char* fileName);
ErrorCode LoadPicture(LoadPictureRequest* request);
// How many files LoadPicture has opened and handed to a decoder since the
// program started: tests count with it that shared loads decode once.
uint64_t PictureDecodeCount();

// Saves the top-left width x height of bitmap. Pixels whose mask bit is 0
// become colour; with an alpha channel the alpha is written (PNG) and
// colour is OR-ed into fully transparent pixels.
ErrorCode SavePicture(int32_t format, const Bitmap* bitmap, int32_t width, int32_t height,
                      const char* fileName, const Mask* mask, uint32_t colour,
                      const AlphaChannel* alpha);

}  // namespace kal
