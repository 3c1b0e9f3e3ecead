// The Windows BMP decoder: bottom-up pictures of 1, 4, 8 (raw or RLE8) and
// 24 bits per pixel, with the 40-byte information header or a longer one,
// and the older 12-byte header.
#include <cstring>
#include <utility>

#include "imaging/picture_decoders.h"
#include "imaging/picture_file.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

// The older 12-byte header: 16-bit sizes, no compression or colour
// counts, palette entries of three bytes.
constexpr uint32_t kCoreHeaderSize = 12;

struct BmpHeader {
    uint32_t fileSize = 0, dataOffset = 0, headerSize = 0;
    int32_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = 0, coloursUsed = 0;
    bool core = false;
};

uint32_t ReadLE(FileHandle* f, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const int c = FileReadByte(f);
        v |= static_cast<uint32_t>(c < 0 ? 0 : c) << (8 * i);
    }
    return v;
}

// Reads the two headers; false when the file is not a BMP or is cut short.
bool ReadHeaders(FileHandle* f, BmpHeader* h) {
    uint8_t magic[2] = {0, 0};
    if (FileRead(f, magic, 2) != 2 || magic[0] != 'B' || magic[1] != 'M') return false;
    h->fileSize = ReadLE(f, 4);
    ReadLE(f, 4);  // reserved
    h->dataOffset = ReadLE(f, 4);
    h->headerSize = ReadLE(f, 4);
    if (h->headerSize == kCoreHeaderSize) {
        h->core = true;
        h->width = static_cast<int16_t>(ReadLE(f, 2));
        h->height = static_cast<int16_t>(ReadLE(f, 2));
        ReadLE(f, 2);  // planes
        h->bitCount = ReadLE(f, 2);
        return static_cast<int64_t>(f->size) >= 14 + int64_t{kCoreHeaderSize};
    }
    h->width = static_cast<int32_t>(ReadLE(f, 4));
    h->height = static_cast<int32_t>(ReadLE(f, 4));
    ReadLE(f, 2);  // planes
    h->bitCount = ReadLE(f, 2);
    h->compression = ReadLE(f, 4);
    ReadLE(f, 4);      // image size
    ReadLE(f, 4);  // x resolution
    ReadLE(f, 4);  // y resolution
    h->coloursUsed = ReadLE(f, 4);
    ReadLE(f, 4);  // colours important
    return f->size >= 54;  // both headers present
}

// The palette follows the information header (whose size the file gives;
// 40 for the common header), entries B, G, R and a spare byte (no spare
// byte after the 12-byte header). Entries past the end of the file stay black:
// small files often hold fewer entries than the colours-used field asks for.
void ReadPalette(FileHandle* f, const BmpHeader& h, uint32_t* palette) {
    uint32_t entries = h.coloursUsed;
    if (entries == 0) entries = 1u << h.bitCount;
    if (entries > 256) entries = 256;
    uint32_t at = 54;
    if (h.core || (h.headerSize > 40 && h.headerSize < 0x10000)) at = 14 + h.headerSize;
    const size_t entrySize = h.core ? 3 : 4;
    FileSeek(f, at, kSeekStart);
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t e[4];
        if (FileRead(f, e, entrySize) != entrySize) return;
        palette[i] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
}

// Run-length 8-bit data into the index buffer (rows stored bottom first).
// Reading stops at the end-of-picture code, after maxBytes, or at the
// file's end; pixels never set stay index 0.
void UnpackRle8(FileHandle* f, int64_t maxBytes, int32_t width, int32_t height, uint8_t* index) {
    int64_t x = 0, y = 0;  // y counts stored rows, 0 = bottom
    auto next = [&]() -> int {
        if (maxBytes <= 0) return -1;
        --maxBytes;
        return FileReadByte(f);
    };
    auto put = [&](int v) {
        if (x < width && y < height) index[(height - 1 - y) * width + x] = static_cast<uint8_t>(v);
        ++x;
    };
    while (y < height) {
        const int count = next();
        const int value = next();
        if (count < 0 || value < 0) return;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(value);
            continue;
        }
        if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            const int ddx = next(), ddy = next();
            if (ddx < 0 || ddy < 0) return;
            x += ddx, y += ddy;
        } else {
            for (int i = 0; i < value; ++i) {
                const int v = next();
                if (v < 0) return;
                put(v);
            }
            if (value & 1) next();
        }
    }
}

}  // namespace

ErrorCode ReadBmp(FileHandle* file, DecodedPicture* out) {
    FileSeek(file, 0, kSeekStart);
    BmpHeader h;
    if (!ReadHeaders(file, &h)) return kErrCannotLoadPicture;
    if (h.height <= 0) return kErrCannotLoadPicture;  // only bottom-up pictures
    if (ErrorCode e = CheckPictureSize(h.width, h.height)) return e;
    const uint32_t bits = h.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return kErrCannotLoadPicture;
    const bool rle = bits == 8 && h.compression == 1;
    if (bits == 4 && h.compression == 2) return kErrCannotLoadPicture;
    const int64_t stride = ((static_cast<int64_t>(h.width) * bits + 31) / 32) * 4;
    // Raw rows must all be in the file: a shorter file is damaged.
    if (!rle && static_cast<int64_t>(h.dataOffset) + stride * h.height > file->size)
        return kErrCannotLoadPicture;

    const int32_t w = h.width, ht = h.height;
    MemBuffer<uint32_t> pixels = AllocPictureStore(w, ht);
    if (!pixels) return kErrOutOfMemory;
    uint32_t palette[256] = {};
    MemBuffer<uint8_t> index;
    if (bits <= 8) {
        index = AllocZeroedBuffer<uint8_t>(static_cast<size_t>(w) * ht);
        if (!index) return kErrOutOfMemory;
        ReadPalette(file, h, palette);
    }
    FileSeek(file, h.dataOffset, kSeekStart);
    if (rle) {
        UnpackRle8(file, static_cast<int64_t>(h.fileSize) - h.dataOffset, w, ht, index.get());
    } else {
        MemBuffer<uint8_t> row = AllocRawBuffer<uint8_t>(static_cast<size_t>(stride));
        if (!row) return kErrOutOfMemory;
        for (int32_t r = 0; r < ht; ++r) {
            if (FileRead(file, row.get(), static_cast<size_t>(stride)) != static_cast<size_t>(stride))
                return kErrCannotLoadPicture;
            const int32_t y = ht - 1 - r;
            const uint8_t* s = row.get();
            if (bits == 24) {
                uint32_t* o = pixels.get() + static_cast<int64_t>(y) * w;
                for (int32_t x = 0; x < w; ++x, s += 3)
                    o[x] = (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
                continue;
            }
            uint8_t* o = index.get() + static_cast<int64_t>(y) * w;
            if (bits == 8) {
                std::memcpy(o, s, static_cast<size_t>(w));
            } else if (bits == 4) {
                for (int32_t x = 0; x < w; ++x) o[x] = (x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4);
            } else {
                for (int32_t x = 0; x < w; ++x) o[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
    }
    if (bits <= 8) {
        const int64_t n = static_cast<int64_t>(w) * ht;
        for (int64_t i = 0; i < n; ++i) pixels[i] = palette[index[i]];
    }
    out->pixels = std::move(pixels);
    out->width = w;
    out->height = ht;
    return kOk;
}

}  // namespace kal
