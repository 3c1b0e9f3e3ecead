// Recognising a picture file by its first bytes.
#include <cstring>

#include "imaging/picture_decoders.h"
#include "imaging/picture_file.h"

namespace kal {

// Rewinds before and after the read, so the result does not depend on where the file stood and a
// decoder can start at byte 0.
int32_t DetectPictureTypeOf(FileHandle* file) {
    uint8_t h[64];
    std::memset(h, 0, sizeof h);  // a short file compares against zeros
    FileSeek(file, 0, kSeekStart);
    FileRead(file, h, sizeof h);
    FileSeek(file, 0, kSeekStart);
    // In an IFF file bytes 4 to 7 hold the chunk length, so the form type sits at offset 8.
    if (!std::memcmp(h, "FORM", 4) && !std::memcmp(h + 8, "ILBM", 4)) return kPicTypeIlbm;
    if (h[0] == 0xFF) {
        // After FF D8 come a two-byte marker and a two-byte length, which puts the identifier at
        // offset 6. A JPEG without either identifier there ends as kPicTypeNone.
        if (h[1] == 0xD8 && (!std::memcmp(h + 6, "JFIF", 4) || !std::memcmp(h + 6, "Exif", 4)))
            return kPicTypeJpeg;
    } else if (h[0] == 0x89 && !std::memcmp(h + 1, "PNG", 3)) {
        return kPicTypePng;
    }
    if (h[0] == 'B' && h[1] == 'M') return kPicTypeBmp;
    // The number 42 is stored in the byte order that MM (big-endian) or II (little-endian)
    // announces.
    if ((h[0] == 'M' && h[1] == 'M' && h[2] == 0 && h[3] == 42) ||
        (h[0] == 'I' && h[1] == 'I' && h[2] == 42 && h[3] == 0))
        return kPicTypeTiff;
    if (!std::memcmp(h, "GIF87a", 6) || !std::memcmp(h, "GIF89a", 6)) return kPicTypeGif;
    return kPicTypeNone;
}

int32_t DetectPictureType(const char* fileName) {
    FileHandle* file = fileName ? FileOpen(fileName, kFileRead) : nullptr;
    if (!file) return kPicTypeNone;
    const int32_t type = DetectPictureTypeOf(file);
    FileClose(file);
    return type;
}

ErrorCode CheckPictureSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return kErrCannotLoadPicture;
    // Each side is tested first, so the product is at most 2^54 and cannot overflow. 16384 x 8192
    // is exactly 2^27 and passes.
    if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
        return kErrOutOfMemory;
    return kOk;
}

MemBuffer<uint32_t> AllocPictureStore(int32_t width, int32_t height) {
    return AllocRawBuffer<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height));
}

int64_t FileBytesLeft(const FileHandle* file) {
    if (file->size < 0) return 0;
    return static_cast<int64_t>(file->size) - static_cast<int64_t>(file->position);
}

}  // namespace kal
