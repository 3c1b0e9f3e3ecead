// Writers behind SavePicture: a packed w x h array of 0xAARRGGBB words to
// a 24-bit BMP or an 8-bit RGB / RGBA PNG.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// kErrCannotWriteFile when the file cannot be opened or written.
ErrorCode WriteBmp(const char* fileName, const uint32_t* pixels, int32_t w, int32_t h);
// kErrCannotWriteFile when the file cannot be opened or written, kErrOutOfMemory for other libpng errors.
ErrorCode WritePng(const char* fileName, const uint32_t* pixels, int32_t w, int32_t h, bool withAlpha);

}  // namespace kal
