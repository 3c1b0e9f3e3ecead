// Opening an IFF ANIM file, its first frame, and walking its delta frames.
#include "scene/anim_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "format/anim_format.h"
#include "imaging/ilbm_convert.h"
#include "runtime/error_state.h"
#include "runtime/linked_files.h"
#include "scene/anim_frames.h"

namespace kal {

namespace {

struct Chunk {
    char tag[4] = {};
    uint32_t size = 0;
    int64_t data = 0;  // file offset of the chunk's data
    // Chunks start at even distances, so an odd size is followed by one pad byte: data at 20 with
    // size 5 puts the next header at 26.
    int64_t Next() const { return data + size + (size & 1); }
    bool Is(const char* t) const { return std::memcmp(tag, t, 4) == 0; }
};

uint32_t BE32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t BE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// A negative size counts as an empty file, so ReadAt then refuses to read even one byte.
int64_t FileLength(const FileHandle* f) { return f->size < 0 ? 0 : f->size; }

// n bytes at pos, all inside the file.
bool ReadAt(FileHandle* f, int64_t pos, void* buf, size_t n) {
    if (pos < 0 || pos + static_cast<int64_t>(n) > FileLength(f)) return false;
    FileSeek(f, pos, kSeekStart);
    return FileRead(f, buf, n) == n;
}

// The chunk header at pos; false unless the header lies before limit.
bool ReadChunk(FileHandle* f, int64_t pos, int64_t limit, Chunk* c) {
    uint8_t h[kIffChunkHeader];
    // Only the header has to fit before the limit; the size it states is unchecked here, so
    // readers of the data must do that themselves.
    if (pos + static_cast<int64_t>(kIffChunkHeader) > limit || !ReadAt(f, pos, h, sizeof h)) return false;
    std::memcpy(c->tag, h, 4);
    c->size = BE32(h + 4);
    c->data = pos + kIffChunkHeader;
    return true;
}

// Up to cap bytes of a chunk's data (fewer when the chunk is shorter);
// the count read, -1 when the chunk runs past the file.
int64_t ReadChunkData(FileHandle* f, const Chunk& c, uint8_t* buf, size_t cap) {
    const size_t n = std::min<size_t>(c.size, cap);
    return ReadAt(f, c.data, buf, n) ? static_cast<int64_t>(n) : -1;
}

bool IsFormAt(FileHandle* f, int64_t pos) {
    char tag[4];
    // Position 0 stands for "no such frame" and is never a frame's FORM.
    return pos > 0 && ReadAt(f, pos, tag, 4) && std::memcmp(tag, kIffForm, 4) == 0;
}

// Needs the size, rowBytes and nPlanes of the decoder to be set. With no planes at all, planes
// stays null and that is not a failure.
bool AllocFrameBuffer(const AnimDecoder& d, AnimFrameBuffer& b) {
    const size_t planeBytes = static_cast<size_t>(d.height) * d.rowBytes * d.nPlanes;
    const size_t pixels = static_cast<size_t>(d.width) * d.height;
    if (planeBytes) b.planes = AllocZeroedBuffer<uint8_t>(planeBytes);
    b.pixels = AllocRawBuffer<uint32_t>(pixels);
    b.dirtyLo = AllocRawBuffer<uint16_t>(d.height);
    b.dirtyHi = AllocRawBuffer<uint16_t>(d.height);
    if ((planeBytes && !b.planes) || !b.pixels || !b.dirtyLo || !b.dirtyHi) return false;
    // Low above high is the empty range: no part of the row awaits conversion.
    std::fill(b.dirtyLo.get(), b.dirtyLo.get() + d.height, UINT16_MAX);
    std::fill(b.dirtyHi.get(), b.dirtyHi.get() + d.height, uint16_t{0});
    return true;
}

void CopyFrameBuffer(const AnimDecoder& d, const AnimFrameBuffer& from, AnimFrameBuffer& to) {
    const size_t planeBytes = static_cast<size_t>(d.height) * d.rowBytes * d.nPlanes;
    if (planeBytes) std::memcpy(to.planes.get(), from.planes.get(), planeBytes);
    // The source's pixels already match its planes, so both are copied and the dirty ranges start
    // out empty.
    std::memcpy(to.pixels.get(), from.pixels.get(), static_cast<size_t>(d.width) * d.height * 4);
    std::fill(to.dirtyLo.get(), to.dirtyLo.get() + d.height, UINT16_MAX);
    std::fill(to.dirtyHi.get(), to.dirtyHi.get() + d.height, uint16_t{0});
    to.anyDirty = false;
    to.paletteVersion = from.paletteVersion;
}

// What frame 0's chunks say before its BODY.
struct FirstFrameHeader {
    bool haveBmhd = false;
    int32_t dpanFrames = 0;
    uint32_t viewMode = 0;
    Chunk body;
};

bool ReadPalette(FileHandle* f, const Chunk& c, uint32_t* palette) {
    uint8_t rgb[256 * 3];
    const int64_t n = ReadChunkData(f, c, rgb, sizeof rgb);
    if (n < 0) return false;
    // A short CMAP replaces only the first entries: 48 bytes set 16 colours and leave the rest.
    // The bytes 255, 128, 0 become 0xFF8000.
    for (int64_t i = 0; i < n / 3; ++i)
        palette[i] = (uint32_t(rgb[3 * i]) << 16) | (uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    return true;
}

// Walks frame 0's chunks from offset 24 up to its BODY.
bool ReadFirstFrameHeader(AnimDecoder& d, FirstFrameHeader* h) {
    FileHandle* f = d.file;
    const int64_t limit = FileLength(f);
    // Each step moves past at least one header, so without a BODY the walk ends when no further
    // header fits in the file.
    for (int64_t pos = kAnimFirstChunkOffset;;) {
        Chunk c;
        if (!ReadChunk(f, pos, limit, &c)) return false;
        uint8_t b[kBmhdSize] = {};
        if (c.Is("BMHD")) {
            // Bytes 0 to 10 are used below, so a shorter chunk is refused.
            if (ReadChunkData(f, c, b, sizeof b) < 11) return false;
            // Read as signed: 0x8000 becomes negative, which ReadFirstFrame refuses.
            d.width = static_cast<int16_t>(BE16(b));
            d.height = static_cast<int16_t>(BE16(b + 2));
            d.nPlanes = b[8];
            d.masking = b[9];
            d.compression = b[10];
            h->haveBmhd = true;
        } else if (c.Is("CMAP")) {
            if (!ReadPalette(f, c, d.firstPalette)) return false;
        } else if (c.Is("DPAN")) {
            if (ReadChunkData(f, c, b, kDpanSize) < 4) return false;
            h->dpanFrames = BE16(b + 2);
        } else if (c.Is("CAMG")) {
            if (ReadChunkData(f, c, b, 4) < 4) return false;
            h->viewMode = BE32(b);
        } else if (c.Is("BODY")) {
            // Only the place is noted: the planes it unpacks into can be allocated once the size
            // is known. A BODY with no BMHD before it is a failure.
            h->body = c;
            return h->haveBmhd;
        }
        pos = c.Next();
    }
}

// ByteRun1 from memory into one plane row; false when the data runs out.
bool UnpackRow(const uint8_t*& p, const uint8_t* end, uint8_t* row, int32_t length, bool compressed) {
    // p is a reference and moves on, so the next call continues with the next row. Uncompressed
    // rows are plain copies.
    if (!compressed) {
        if (end - p < length) return false;
        std::memcpy(row, p, static_cast<size_t>(length));
        p += length;
        return true;
    }
    for (int32_t pos = 0; pos < length;) {
        if (p >= end) return false;
        // A count of 0 or more copies n + 1 bytes, a negative one repeats the next byte 1 - n
        // times, and -128 does nothing. So 02 AA BB CC FE 11 unpacks to AA BB CC 11 11 11.
        const int n = static_cast<int8_t>(*p++);
        if (n >= 0) {
            if (end - p < n + 1) return false;
            // A run that crosses the end of the row is cut off there, but its input is consumed in
            // full, so p stays on a count byte.
            const int32_t take = std::min(n + 1, length - pos);
            std::memcpy(row + pos, p, static_cast<size_t>(take));
            pos += take;
            p += n + 1;
        } else if (n != -128) {
            if (p >= end) return false;
            const int32_t take = std::min(1 - n, length - pos);
            std::memset(row + pos, *p++, static_cast<size_t>(take));
            pos += take;
        }
    }
    return true;
}

// Frame 0's BODY into the first buffer's planes (the mask plane skipped).
ErrorCode ReadBody(AnimDecoder& d, const Chunk& body) {
    const int64_t available = FileLength(d.file) - body.data;
    // A BODY that claims more than the file holds is cut to what is there; loading fails only if
    // the rows then run out of data.
    const int64_t size = std::min<int64_t>(body.size, std::max<int64_t>(available, 0));
    MemBuffer<uint8_t> data = AllocRawBuffer<uint8_t>(static_cast<size_t>(std::max<int64_t>(size, 1)));
    MemBuffer<uint8_t> maskRow = AllocRawBuffer<uint8_t>(static_cast<size_t>(d.rowBytes));
    if (!data || !maskRow) return kErrOutOfMemory;
    if (size > 0 && !ReadAt(d.file, body.data, data.get(), static_cast<size_t>(size))) return kErrCannotLoadAnim;
    const uint8_t* p = data.get();
    const uint8_t* end = p + size;
    const int64_t planeSize = static_cast<int64_t>(d.height) * d.rowBytes;
    const bool compressed = d.compression != 0;
    for (int32_t y = 0; y < d.height; ++y) {
        for (int32_t k = 0; k < d.nPlanes; ++k) {
            // The file stores a row of each plane in turn, memory one whole plane after another.
            // With 200 rows of 40 bytes a plane takes 8000, so plane 1, row 2 starts at 8080.
            uint8_t* row = d.first.planes.get() + k * planeSize + static_cast<int64_t>(y) * d.rowBytes;
            if (!UnpackRow(p, end, row, d.rowBytes, compressed)) return kErrCannotLoadAnim;
        }
        // The mask row is unpacked only to move p past it; otherwise the next row would start in
        // the wrong place.
        if (d.masking == kBmhdMaskPlane && !UnpackRow(p, end, maskRow.get(), d.rowBytes, compressed))
            return kErrCannotLoadAnim;
    }
    return kOk;
}

// Where frame 1 starts: right behind frame 0's FORM, or else behind its BODY.
int64_t FindSecondFrame(AnimDecoder& d, const Chunk& body) {
    uint8_t size[4];
    if (ReadAt(d.file, kAnimFirstFrameOffset + 4, size, 4)) {
        const uint32_t n = BE32(size);
        const int64_t behind = static_cast<int64_t>(kAnimFirstFrameOffset + kIffChunkHeader) + n + (n & 1);
        if (IsFormAt(d.file, behind)) return behind;
    }
    // 0 means there is no second frame: CountFrames then gives 1 and DecodeNextDelta fails.
    return IsFormAt(d.file, body.Next()) ? body.Next() : 0;
}

// 1 + the FORMs that follow frame 0 one after another.
int32_t CountFrames(AnimDecoder& d) {
    int32_t count = 1;
    const int64_t limit = FileLength(d.file);
    for (int64_t pos = d.secondFrame; pos > 0 && count < INT32_MAX;) {
        Chunk c;
        // Only the header is looked at, so a frame counted here can still fail to decode.
        if (!ReadChunk(d.file, pos, limit, &c) || !c.Is(kIffForm)) break;
        ++count;
        pos = c.Next();
    }
    return count;
}

ErrorCode ReadFirstFrame(AnimDecoder& d) {
    FirstFrameHeader h;
    if (!ReadFirstFrameHeader(d, &h)) return kErrCannotLoadAnim;
    if (d.nPlanes > kAnimMaxPlanes || d.width <= 0 || d.height <= 0) return kErrCannotLoadAnim;
    // Checked before anything is allocated, as three frame buffers of this size follow.
    if (static_cast<int64_t>(d.width) * d.height > kMaxAnimFramePixels) return kErrOutOfMemory;
    d.rowBytes = IlbmRowBytes(d.width);
    d.halfBrite = (h.viewMode & kCamgExtraHalfBrite) != 0;
    if (h.viewMode & kCamgHam) d.viewMode = d.nPlanes > 6 ? kIlbmHam8 : kIlbmHam6;
    // Done before the copy below, so both palettes hold the converted colours.
    if (d.halfBrite) ApplyHalfBrite(d.firstPalette);
    std::memcpy(d.palette, d.firstPalette, sizeof d.palette);

    d.chunkyRow = AllocRawBuffer<uint8_t>(static_cast<size_t>(d.rowBytes) * 8);
    if (!d.chunkyRow || !AllocFrameBuffer(d, d.first) || !AllocFrameBuffer(d, d.buffers[0]) ||
        !AllocFrameBuffer(d, d.buffers[1]))
        return kErrOutOfMemory;
    if (ErrorCode e = ReadBody(d, h.body)) return e;
    // The pixels were allocated without being filled, so the whole frame is marked for conversion
    // from its planes.
    MarkAllDirty(d, d.first);
    RefreshFramePixels(d, d.first);

    d.secondFrame = FindSecondFrame(d, h.body);
    // A positive count from DPAN wins over counting. If fewer frames follow, decoding the absent
    // ones returns null.
    d.frameCount = h.dpanFrames > 0 ? h.dpanFrames : CountFrames(d);
    d.last = -1;  // the buffers are filled on the first request
    return kOk;
}

// Both buffers back to frame 0, the file back at frame 1.
void Rewind(AnimDecoder& d) {
    std::memcpy(d.palette, d.firstPalette, sizeof d.palette);
    d.paletteVersion = d.first.paletteVersion;
    CopyFrameBuffer(d, d.first, d.buffers[0]);
    // Both buffers start as frame 0 because the first two double-buffered deltas each build on it.
    CopyFrameBuffer(d, d.first, d.buffers[1]);
    d.current = 0;
    d.nextFrame = d.secondFrame;
    d.last = 0;
    // 2 means that the frame last produced is in d.first, not in one of the two buffers.
    d.produced = 2;
}

// Room for n bytes of chunk data.
bool ReserveChunk(AnimDecoder& d, size_t n) {
    if (n <= d.chunkCapacity && d.chunk) return true;
    MemBuffer<uint8_t> grown = AllocRawBuffer<uint8_t>(std::max<size_t>(n, 1));
    if (!grown) return false;
    // The old contents are dropped, not copied: the caller reads a whole chunk into the buffer
    // next.
    d.chunk = std::move(grown);
    d.chunkCapacity = std::max<size_t>(n, 1);
    return true;
}

// The frame at nextFrame, applied to the current buffer.
bool DecodeNextDelta(AnimDecoder& d) {
    FileHandle* f = d.file;
    Chunk form;
    if (d.nextFrame <= 0 || !ReadChunk(f, d.nextFrame, FileLength(f), &form) || !form.Is(kIffForm)) return false;
    // A FORM that runs past the file is cut there, so no chunk is looked for beyond its end.
    const int64_t formEnd = std::min<int64_t>(form.data + form.size, FileLength(f));
    int32_t interleave = -1;  // no ANHD yet
    bool applied = false;
    // The data starts with the four-byte form type, so chunks begin 4 later. A FORM without a DLTA
    // fails once no header fits.
    for (int64_t pos = form.data + 4; !applied;) {
        Chunk c;
        if (!ReadChunk(f, pos, formEnd, &c)) return false;
        if (c.Is("ANHD")) {
            uint8_t a[kAnhdSize];
            // The read must reach the interleave byte itself, hence "<=" and not "<".
            if (ReadChunkData(f, c, a, sizeof a) <= static_cast<int64_t>(kAnhdInterleaveOffset)) return false;
            if (a[0] != kAnimByteVerticalDelta) return false;
            interleave = a[kAnhdInterleaveOffset];
        } else if (c.Is("CMAP")) {
            if (!ReadPalette(f, c, d.palette)) return false;
            if (d.halfBrite) ApplyHalfBrite(d.palette);
            // Marks the palette as changed, so pixels made with an earlier one can be told apart.
            ++d.paletteVersion;
        } else if (c.Is("DLTA")) {
            // An interleave still at -1 means no ANHD came before, so how to apply the delta is
            // unknown. The size is checked against the FORM before memory is reserved for it.
            if (interleave < 0 || c.data + c.size > formEnd || !ReserveChunk(d, c.size)) return false;
            if (c.size && !ReadAt(f, c.data, d.chunk.get(), c.size)) return false;
            if (!ApplyByteVerticalDelta(d.chunk.get(), c.size, d, d.buffers[d.current], interleave == kAnimInterleaveXor))
                return false;
            applied = true;
        }
        pos = c.Next();
    }
    d.nextFrame = form.Next();
    d.produced = d.current;
    // Without XOR the buffers alternate: frame 1 goes into buffer 0, frame 2 into buffer 1, and
    // frame 3 changes buffer 0, which holds frame 1. So a delta builds on the frame two before.
    // With XOR the same buffer is kept and each delta changes the previous frame.
    if (interleave != kAnimInterleaveXor) d.current ^= 1;
    return true;
}

}  // namespace

void AnimDecoderDeleter::operator()(AnimDecoder* d) const {
    if (!d) return;
    if (d->ownsFile && d->file) FileClose(d->file);
    delete d;
}

// With owned set, the file is taken over even on failure: it is closed here when the decoder
// cannot be allocated, and by the deleter on the later error returns. Otherwise closing it stays
// with the caller.
ErrorCode OpenAnimDecoderOn(FileHandle* file, bool owned, AnimDecoderHandle* out) {
    AnimDecoderHandle d(new (std::nothrow) AnimDecoder);
    if (!d) {
        if (owned) FileClose(file);
        return kErrOutOfMemory;
    }
    d->file = file;
    d->ownsFile = owned;
    char form[4], type[4];
    if (!ReadAt(file, 0, form, 4) || !ReadAt(file, kAnimFormTypeOffset, type, 4) ||
        std::memcmp(form, kIffForm, 4) != 0 || std::memcmp(type, kIffAnim, 4) != 0)
        return kErrCannotLoadAnim;
    if (ErrorCode e = ReadFirstFrame(*d)) return e;
    *out = std::move(d);
    return kOk;
}

namespace {

// A file linked into the applet under that name, else the file itself.
FileHandle* OpenByName(const char* fileName) {
    const std::string chunk = LinkedFileChunk(fileName);
    FileHandle* file = chunk.empty() ? nullptr : FileOpen(chunk.c_str(), kFileRead);
    // Also reached when a linked chunk was named but could not be opened.
    return file ? file : FileOpen(fileName, kFileRead);
}

}  // namespace

ErrorCode OpenAnimDecoder(const char* fileName, AnimDecoderHandle* out) {
    FileHandle* file = OpenByName(fileName);
    if (!file) {
        SetErrorArgText(fileName);
        return kErrCannotReadFile;
    }
    return OpenAnimDecoderOn(file, true, out);
}

const uint32_t* DecodeAnimFrame(AnimDecoder* d, int32_t n) {
    if (!d || n < 0 || n >= d->frameCount) return nullptr;
    // Asking again for the last frame costs nothing: its pixels were already converted.
    if (d->last >= 0 && n == d->last) {
        AnimFrameBuffer& b = d->produced == 2 ? d->first : d->buffers[d->produced];
        return b.pixels.get();
    }
    // Deltas only lead forward, so going back restarts at frame 0: after frame 10, frame 9 takes
    // nine deltas again.
    if (d->last < 0 || n < d->last) Rewind(*d);
    // A rewind has just happened here, since a repeated request for frame 0 returned above.
    if (n == 0) return d->first.pixels.get();
    while (d->last < n) {
        if (!DecodeNextDelta(*d)) {
            // The buffer may be half changed, so the next request must rewind and not build on it.
            d->last = -1;
            return nullptr;
        }
        ++d->last;
    }
    AnimFrameBuffer& b = d->buffers[d->produced];
    // Only the requested frame is converted to pixels; frames passed on the way change just planes
    // and dirty ranges.
    RefreshFramePixels(*d, b);
    return b.pixels.get();
}

bool IsAnimFile(const char* fileName) {
    FileHandle* f = OpenByName(fileName);
    if (!f) return false;
    char head[12];
    // Only the FORM and its type are tested, so a file that passes can still fail to load.
    const bool anim = FileRead(f, head, 12) == 12 && std::memcmp(head, kIffForm, 4) == 0 &&
                      std::memcmp(head + kAnimFormTypeOffset, kIffAnim, 4) == 0;
    FileClose(f);
    return anim;
}

}  // namespace kal
