// The IFF ANIM reader: an open anim file that produces its frames as
// packed 0x00RRGGBB pixels on demand.
//
// Frame 0 is an ILBM picture (1..8 planes, raw or ByteRun1, plain palette,
// extra half-brite or hold-and-modify); every later frame is a
// byte-vertical delta (operation 5) applied to one of two planar buffers:
// with interleave 0 the buffers take turns (a delta changes the frame two
// back), with interleave 1 one buffer is changed by exclusive or. A later
// frame may bring a CMAP that replaces palette entries. Each buffer keeps
// its frame converted to pixels, and a delta converts again only the byte
// columns it changed, so a frame with few changes costs little.
//
// Everything read from the file is checked against the file and the
// frame: a lying frame count, a delta offset or run past the frame, a
// truncated chunk make that frame fail, never read or write out of
// bounds. After a failure the next request starts again from frame 0.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/error_codes.h"
#include "runtime/file_layer.h"
#include "runtime/mem_buffer.h"

namespace kal {

// The largest anim frame the reader takes, in pixels (the decoder holds
// three planar frames and their pixels); larger ones are "Out of memory!".
inline constexpr int64_t kMaxAnimFramePixels = int64_t{1} << 24;

// A planar frame with its pixels, and the byte columns of each row that
// changed since the pixels were made (lo > hi: none).
struct AnimFrameBuffer {
    MemBuffer<uint8_t> planes;   // nPlanes planes, each height rows of rowBytes
    MemBuffer<uint32_t> pixels;  // width x height
    MemBuffer<uint16_t> dirtyLo, dirtyHi;
    uint32_t paletteVersion = 0;  // the palette the pixels were made with
    bool anyDirty = false;
};

struct AnimDecoder {
    FileHandle* file = nullptr;
    bool ownsFile = false;
    int32_t width = 0, height = 0, nPlanes = 0, rowBytes = 0;
    int32_t masking = 0, compression = 0;
    int32_t frameCount = 0;
    bool halfBrite = false;
    int32_t viewMode = 0;          // kIlbmPlain, kIlbmHam6, kIlbmHam8 (imaging/ilbm_convert.h)
    uint32_t palette[256] = {};    // current palette (later frames may change it)
    uint32_t firstPalette[256] = {};
    uint32_t paletteVersion = 0;
    AnimFrameBuffer first;         // frame 0
    AnimFrameBuffer buffers[2];
    int current = 0;               // the buffer the next delta changes
    int64_t secondFrame = 0;       // file offset of frame 1's FORM (0: none)
    int64_t nextFrame = 0;         // file offset of the next frame's FORM
    int32_t last = 0;              // frame last produced; -1: start again from frame 0
    int32_t produced = 0;          // the buffer holding the frame last produced (0, 1; 2 = first)
    MemBuffer<uint8_t> chunk;      // DLTA data of the frame being decoded
    size_t chunkCapacity = 0;
    MemBuffer<uint8_t> chunkyRow;  // one row of palette indices (rowBytes x 8)
};

struct AnimDecoderDeleter {
    void operator()(AnimDecoder* d) const;
};
using AnimDecoderHandle = std::unique_ptr<AnimDecoder, AnimDecoderDeleter>;

// Opens an anim file (the copy linked into the applet under that name, if
// there is one) and reads its first frame. kErrCannotReadFile (with the name) when the
// file cannot be opened; kErrCannotLoadAnim when it is no IFF ANIM or its first frame
// cannot be read; kErrOutOfMemory.
ErrorCode OpenAnimDecoder(const char* fileName, AnimDecoderHandle* out);
// The same over an open file; the decoder closes it when owned.
ErrorCode OpenAnimDecoderOn(FileHandle* file, bool owned, AnimDecoderHandle* out);

// Frame n (0-based) as width x height pixels, valid until the next call
// with this decoder; null when the frame cannot be decoded (callers
// report kErrAnimFrame). n = the frame last produced + 1 continues; a smaller n
// starts again from frame 0; the frames between are decoded and dropped.
const uint32_t* DecodeAnimFrame(AnimDecoder* decoder, int32_t n);

// True when the file's bytes 0-3 are "FORM" and 8-11 "ANIM" (false for a
// file that cannot be opened).
bool IsAnimFile(const char* fileName);

}  // namespace kal
