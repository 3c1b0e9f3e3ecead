// The decoders behind LoadPicture. Each reads an open file from its start
// and fills a DecodedPicture, or returns an error code with nothing left
// allocated. The caller opens and closes the file.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "runtime/error_codes.h"
#include "runtime/file_layer.h"
#include "runtime/mem_buffer.h"

namespace kal {

struct DecodedPicture {
    MemBuffer<uint32_t> pixels;  // width x height words, rows top to bottom
    AlphaChannelHandle alpha;    // PNG with alpha only
    int32_t width = 0;
    int32_t height = 0;
};

ErrorCode ReadIlbm(FileHandle* file, DecodedPicture* out);
ErrorCode ReadBmp(FileHandle* file, DecodedPicture* out);
ErrorCode ReadJpeg(FileHandle* file, DecodedPicture* out);
ErrorCode ReadPng(FileHandle* file, DecodedPicture* out);

// The type of an open file from its first 64 bytes (the file is left at
// its start).
int32_t DetectPictureTypeOf(FileHandle* file);

// Checks a picture size from a file: kErrCannotLoadPicture when not positive, kErrOutOfMemory when
// larger than kMaxPicturePixels, else 0.
ErrorCode CheckPictureSize(int64_t width, int64_t height);
// The packed output store for a checked size (raw), or null.
MemBuffer<uint32_t> AllocPictureStore(int32_t width, int32_t height);
// Bytes left to read in the file.
int64_t FileBytesLeft(const FileHandle* file);

}  // namespace kal
