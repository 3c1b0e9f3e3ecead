// The IFF ILBM decoder: 0..8 planes (plain, extra half-brite, HAM6, HAM8)
// and 24-bit pictures, raw or ByteRun1.
#include <utility>

#include "imaging/iff_chunks.h"
#include "imaging/ilbm_convert.h"
#include "imaging/picture_decoders.h"
#include "imaging/picture_file.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

struct IlbmHeader {
    int32_t width = 0, height = 0, nPlanes = 0, masking = 0, compression = 0;
    bool halfBrite = false;
    int32_t viewMode = kIlbmPlain;
};

int16_t ReadS16BE(FileHandle* f) { return static_cast<int16_t>(ReadU16BE(f)); }

// The fewest bytes a BODY can hold for this header: a run covers at most
// 128 bytes of a plane row with 2 bytes of data.
int64_t MinimumBodyBytes(const IlbmHeader& h, int64_t rowBytes) {
    const int64_t rowsPerLine = h.nPlanes + (h.masking == 1 ? 1 : 0);
    const int64_t perRow = h.compression ? 2 * ((rowBytes + 127) / 128) : rowBytes;
    return h.height * rowsPerLine * perRow;
}

// The 256-entry palette from CMAP (black where the file has no entry).
bool ReadPalette(FileHandle* file, uint32_t* palette) {
    if (!FindIffChunk(file, "CMAP")) return false;
    const uint32_t size = ReadU32BE(file);
    uint32_t entries = size / 3;
    if (entries > 256) entries = 256;
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t rgb[3];
        if (FileRead(file, rgb, 3) != 3) return false;
        palette[i] = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
    }
    return true;
}

}  // namespace

ErrorCode ReadIlbm(FileHandle* file, DecodedPicture* out) {
    FileSeek(file, 0, kSeekStart);
    IlbmHeader h;
    if (!FindIffChunk(file, "BMHD")) return kErrCannotLoadPicture;
    ReadU32BE(file);  // chunk size
    h.width = ReadS16BE(file);
    h.height = ReadS16BE(file);
    ReadU32BE(file);  // x and y origin
    h.nPlanes = FileReadByte(file);
    h.masking = FileReadByte(file);
    h.compression = FileReadByte(file);
    if (h.compression < 0) return kErrCannotLoadPicture;  // header cut short
    if (ErrorCode e = CheckPictureSize(h.width, h.height)) return e;
    if (!((h.nPlanes >= 0 && h.nPlanes <= 8) || h.nPlanes == 24)) return kErrCannotLoadPicture;

    if (h.nPlanes < 24 && FindIffChunk(file, "CAMG")) {
        ReadU32BE(file);
        const uint32_t mode = ReadU32BE(file);
        h.halfBrite = (mode & 0x80) != 0;
        if (mode & 0x800) h.viewMode = h.nPlanes > 6 ? kIlbmHam8 : kIlbmHam6;
    }

    if (!FindIffChunk(file, "BODY")) return kErrCannotLoadPicture;
    ReadU32BE(file);  // body size, not trusted
    const int32_t rowBytes = 2 * ((h.width + 15) / 16);
    if (FileBytesLeft(file) < MinimumBodyBytes(h, rowBytes)) return kErrCannotLoadPicture;

    const size_t planeSize = static_cast<size_t>(h.height) * rowBytes;
    MemBuffer<uint32_t> pixels = AllocPictureStore(h.width, h.height);
    // No planes at all: every index is 0, so there is no plane store.
    MemBuffer<uint8_t> planes;
    if (h.nPlanes > 0) planes = AllocZeroedBuffer<uint8_t>(planeSize * h.nPlanes);
    MemBuffer<uint8_t> maskRow = AllocRawBuffer<uint8_t>(rowBytes);
    if (!pixels || (h.nPlanes > 0 && !planes) || !maskRow) return kErrOutOfMemory;
    bool ok = true;
    auto readRow = [&](uint8_t* row) {
        return h.compression ? UnpackByteRun1(file, row, rowBytes)
                             : FileRead(file, row, rowBytes) == static_cast<size_t>(rowBytes);
    };
    for (int32_t y = 0; y < h.height && ok; ++y) {
        for (int32_t k = 0; k < h.nPlanes && ok; ++k)
            ok = readRow(planes.get() + k * planeSize + static_cast<size_t>(y) * rowBytes);
        if (ok && h.masking == 1) ok = readRow(maskRow.get());  // the mask plane is not used
    }
    maskRow.reset();
    if (!ok) return kErrCannotLoadPicture;

    const IlbmPlanes layout{planes.get(), h.width, h.height, h.nPlanes, rowBytes};
    if (h.nPlanes == 24) {
        DeepPlanesToPixels(layout, pixels.get());
    } else {
        MemBuffer<uint8_t> chunky = AllocRawBuffer<uint8_t>(static_cast<size_t>(h.width) * h.height);
        if (!chunky) return kErrOutOfMemory;
        PlanarToChunky(layout, chunky.get());
        uint32_t palette[256] = {};
        if (!ReadPalette(file, palette)) return kErrCannotLoadPicture;
        if (h.halfBrite) ApplyHalfBrite(palette);
        IndicesToPixels(chunky.get(), h.width, h.height, palette, h.viewMode, pixels.get());
    }
    out->pixels = std::move(pixels);
    out->width = h.width;
    out->height = h.height;
    return kOk;
}

}  // namespace kal
