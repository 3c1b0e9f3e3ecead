/*
 * Finds chunks by matching tag bytes at any offset instead of following chunk sizes, and expands
 * run-length rows one at a time from the current file position.
 */
#include "imaging/iff_chunks.h"

#include <cstring>

namespace kal {

namespace {

// One pass; true when tag was found.
bool ScanPass(FileHandle* file, const char* tag) {
    uint8_t w[4];
    if (FileRead(file, w, 4) != 4) return false;
    for (;;) {
        // Tested before BODY, so that a search for BODY itself succeeds.
        if (!std::memcmp(w, tag, 4)) return true;
        if (!std::memcmp(w, "BODY", 4)) return false;
        const int c = FileReadByte(file);
        if (c < 0) return false;
        std::memmove(w, w + 1, 3);
        w[3] = static_cast<uint8_t>(c);
    }
}

}  // namespace

bool FindIffChunk(FileHandle* file, const char* tag) {
    for (int pass = 0; pass < 2; ++pass) {
        if (FileAtEnd(file)) FileSeek(file, 12, kSeekStart);
        if (ScanPass(file, tag)) return true;
    }
    return false;
}

bool UnpackByteRun1(FileHandle* file, uint8_t* row, int32_t length) {
    int32_t pos = 0;
    while (pos < length) {
        const int c = FileReadByte(file);
        if (c < 0) return false;
        const int n = static_cast<int8_t>(c);
        if (n >= 0) {
            for (int i = 0; i <= n; ++i) {
                const int b = FileReadByte(file);
                if (b < 0) return false;
                // Bytes beyond the row are still read, which leaves the file at the next control
                // byte.
                if (pos < length) row[pos++] = static_cast<uint8_t>(b);
            }
        } else if (n != -128) {
            const int b = FileReadByte(file);
            if (b < 0) return false;
            // A control byte of 0xFD is -3 and repeats the next byte 4 times.
            for (int i = 0; i < 1 - n && pos < length; ++i) row[pos++] = static_cast<uint8_t>(b);
        }
    }
    return true;
}

}  // namespace kal
