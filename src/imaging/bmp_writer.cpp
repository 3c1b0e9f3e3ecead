// The 24-bit BMP writer.
#include <cstring>
#include <vector>

#include "imaging/picture_file.h"
#include "imaging/picture_writers.h"
#include "runtime/file_layer.h"

namespace kal {

namespace {

// Stores the low bytes of v, least significant first, whatever the byte order of the machine: 54
// in 4 bytes becomes 36 00 00 00 in hex.
void PutLE(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

ErrorCode WriteBmp(const char* fileName, const uint32_t* pixels, int32_t w, int32_t h) {
    // BMP rows are padded to a multiple of 4 bytes, and w % 4 is exactly the padding that 3 * w
    // needs: w = 5 gives 15 + 1 = 16, w = 6 gives 18 + 2 = 20.
    const uint32_t rowSize = 3u * static_cast<uint32_t>(w) + static_cast<uint32_t>(w % 4);
    // The sum is made in 64 bits so that a picture too large for the 32-bit size field is caught
    // before the file is opened.
    const uint64_t fileSize = 54 + static_cast<uint64_t>(h) * rowSize;
    if (fileSize > UINT32_MAX) return kErrOutOfMemory;
    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    PutLE(header + 2, static_cast<uint32_t>(fileSize), 4);
    PutLE(header + 10, 54, 4);
    PutLE(header + 14, 40, 4);
    PutLE(header + 18, static_cast<uint32_t>(w), 4);
    PutLE(header + 22, static_cast<uint32_t>(h), 4);
    PutLE(header + 26, 1, 2);
    PutLE(header + 28, 24, 2);

    // The loop below sets only the first 3 * w bytes, so the padding keeps the zeros given here.
    std::vector<uint8_t> row(rowSize, 0);
    FileHandle* f = FileOpen(fileName, kFileWrite);
    if (!f) return kErrCannotWriteFile;
    bool ok = FileWrite(f, header, sizeof header) == sizeof header;
    // A positive height in the header means bottom-up storage, so the last picture row goes out
    // first.
    for (int32_t y = h - 1; y >= 0 && ok; --y) {
        const uint32_t* s = pixels + static_cast<int64_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            row[3 * x] = static_cast<uint8_t>(s[x]);
            row[3 * x + 1] = static_cast<uint8_t>(s[x] >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(s[x] >> 16);
        }
        ok = FileWrite(f, row.data(), rowSize) == rowSize;
    }
    // The close comes after failed writes too, and a failing close turns an otherwise good save
    // into an error.
    if (FileClose(f) == 0) ok = false;
    return ok ? kOk : kErrCannotWriteFile;
}

}  // namespace kal
