/*
 * Turns indexed frames into the bytes of one IFF ANIM file, built in memory. EncodeAnim checks the
 * limits, splits every frame into bitplanes, then writes nested chunks: the first frame as packed
 * rows, each later one as its difference from an earlier frame. A delta goes plane by plane and,
 * within a plane, byte column by byte column, where EncodeColumn picks skips, repeats and
 * literals. Everything is appended to one shared vector, so the order of the writes is the file
 * layout; sizes and offsets not yet known are written as zero and patched afterwards.
 */
#include "anim/anim_encoder.h"

#include <algorithm>
#include <cstring>

#include "format/anim_format.h"

namespace kal::animtool {

namespace {

void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}
void PutTag(std::vector<uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }
void Patch32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A chunk around what body() appends, padded to an even length.
template <class Body>
void PutChunk(std::vector<uint8_t>* out, const char* tag, Body body) {
    PutTag(out, tag);
    const size_t sizeAt = out->size();
    Put32(out, 0);
    body();
    // The size leaves out the tag, the size field itself and the pad byte: a body of 5 bytes
    // records 5 but takes up 6. An enclosing chunk measures itself later, so it does count the
    // pad. Testing the parity of the whole buffer works because EncodeAnim starts from an empty
    // one and every chunk ends on an even offset.
    Patch32(out, sizeAt, static_cast<uint32_t>(out->size() - sizeAt - 4));
    if (out->size() & 1) out->push_back(0);
}

// One frame's planes: plane k holds bit k of every index.
std::vector<uint8_t> ToPlanes(const std::vector<uint8_t>& indices, int32_t width, int32_t height, int32_t planes) {
    const int32_t rowBytes = IlbmRowBytes(width);
    const size_t planeSize = static_cast<size_t>(rowBytes) * height;
    std::vector<uint8_t> out(planeSize * planes, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t v = indices[static_cast<size_t>(y) * width + x];
            // The leftmost pixel is the top bit, so pixel 10 lands in byte 1 of its row under bit
            // 0x20. An index of 5 sets that bit in planes 0 and 2; index bits at or above the
            // plane count are lost.
            const size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
            for (int32_t k = 0; k < planes; ++k)
                if (v & (1u << k)) out[k * planeSize + at] |= bit;
        }
    return out;
}

void PutBmhd(std::vector<uint8_t>* out, const IndexedFrames& f) {
    PutChunk(out, "BMHD", [&] {
        Put16(out, static_cast<uint32_t>(f.width));
        Put16(out, static_cast<uint32_t>(f.height));
        Put32(out, 0);  // x, y
        out->push_back(static_cast<uint8_t>(f.planes));
        out->push_back(0);                                 // no mask plane
        out->push_back(static_cast<uint8_t>(kBmhdByteRun1));
        out->push_back(0);                                 // pad
        Put16(out, 0);                                     // transparent colour
        out->push_back(1);                                 // aspect 1:1
        out->push_back(1);
        Put16(out, static_cast<uint32_t>(f.width));        // page
        Put16(out, static_cast<uint32_t>(f.height));
    });
}

void PutFirstFrame(std::vector<uint8_t>* out, const IndexedFrames& f, const std::vector<uint8_t>& planes) {
    PutChunk(out, kIffForm, [&] {
        PutTag(out, kIffIlbm);
        PutBmhd(out, f);
        PutChunk(out, "CMAP", [&] {
            for (uint32_t rgb : f.palette) {
                out->push_back(static_cast<uint8_t>(rgb >> 16));
                out->push_back(static_cast<uint8_t>(rgb >> 8));
                out->push_back(static_cast<uint8_t>(rgb));
            }
        });
        PutChunk(out, "DPAN", [&] {
            Put16(out, 0);
            Put16(out, static_cast<uint32_t>(f.frames.size()));
            Put32(out, 0);
        });
        PutChunk(out, "BODY", [&] {
            const int32_t rowBytes = IlbmRowBytes(f.width);
            const size_t planeSize = static_cast<size_t>(rowBytes) * f.height;
            // Rows are interleaved by plane: row 0 of every plane, then row 1 of every plane. Each
            // row is packed on its own, so no run crosses a row end.
            for (int32_t y = 0; y < f.height; ++y)
                for (int32_t k = 0; k < f.planes; ++k)
                    PackByteRun1(planes.data() + k * planeSize + static_cast<size_t>(y) * rowBytes, rowBytes, out);
        });
    });
}

void PutDeltaFrame(std::vector<uint8_t>* out, const IndexedFrames& f, const std::vector<uint8_t>& before,
                   const std::vector<uint8_t>& after, const EncodeOptions& o) {
    PutChunk(out, kIffForm, [&] {
        PutTag(out, kIffIlbm);
        PutChunk(out, "ANHD", [&] {
            out->push_back(static_cast<uint8_t>(kAnimByteVerticalDelta));
            out->push_back(0);  // mask
            Put16(out, static_cast<uint32_t>(f.width));
            Put16(out, static_cast<uint32_t>(f.height));
            Put32(out, 0);  // x, y
            Put32(out, 0);  // absolute time
            Put32(out, static_cast<uint32_t>(o.delay));
            // Has to agree with EncodeAnim, which passes the planes of the frame two back as
            // before.
            out->push_back(static_cast<uint8_t>(kAnimInterleaveTwoBack));
            out->push_back(0);
            Put32(out, 0);  // bits: stored bytes, short data
            out->insert(out->end(), 16, 0);
        });
        PutChunk(out, "DLTA", [&] {
            // Table entries are offsets from the start of the table. An entry left at zero marks a
            // plane without changes; EncodePlaneDelta returns false before it appends anything, so
            // such a plane leaves no bytes behind.
            const size_t table = out->size();
            out->insert(out->end(), kDltaTableSize, 0);
            const int32_t rowBytes = IlbmRowBytes(f.width);
            const size_t planeSize = static_cast<size_t>(rowBytes) * f.height;
            for (int32_t k = 0; k < f.planes; ++k) {
                const size_t at = out->size();
                if (EncodePlaneDelta(before.data() + k * planeSize, after.data() + k * planeSize, rowBytes, f.height, out))
                    Patch32(out, table + 4 * k, static_cast<uint32_t>(at - table));
            }
        });
    });
}

// Ops of one byte column: literal runs, repeated values and skips.
struct ColumnOps {
    std::vector<uint8_t> bytes;
    int count = 0;
    // A stretch longer than kDeltaMaxSkip becomes several ops, each adding to count; zero rows add
    // nothing.
    void Skip(int32_t rows) {
        for (; rows > 0; rows -= kDeltaMaxSkip) {
            bytes.push_back(static_cast<uint8_t>(std::min(rows, kDeltaMaxSkip)));
            ++count;
        }
    }
};

// The rows of one column from row on that repeat a's value (at most n).
int32_t RepeatLength(const uint8_t* a, int32_t stride, int32_t row, int32_t height, int32_t n) {
    // The row itself counts, so the result is at least 1. A small n ends the scan early when the
    // caller only needs to know whether n rows match.
    int32_t k = 1;
    while (row + k < height && k < n && a[(row + k) * stride] == a[row * stride]) ++k;
    return k;
}

// Encodes a column. compact: skips where at least two rows are unchanged
// and repeats of three or more (shorter stretches travel as literals);
// otherwise only the leading unchanged rows are skipped and the rest goes
// as literal runs of the longest length, which always fits the op count.
ColumnOps EncodeColumn(const uint8_t* before, const uint8_t* after, int32_t stride, int32_t height, bool compact) {
    ColumnOps ops;
    auto same = [&](int32_t r) { return before[r * stride] == after[r * stride]; };
    // Unchanged rows at the bottom need no op. A column without changes ends with last at -1 and
    // gives no ops at all.
    int32_t last = height - 1;
    while (last >= 0 && same(last)) --last;
    int32_t row = 0;
    while (row <= last) {
        int32_t unchanged = 0;
        while (row + unchanged <= last && same(row + unchanged)) ++unchanged;
        if (unchanged > 0 && (row == 0 || (compact && unchanged >= 2))) {
            ops.Skip(unchanged);
            row += unchanged;
            continue;
        }
        // The repeat may run past last into unchanged rows, which are then rewritten with the
        // value they already hold.
        const int32_t repeat = compact ? RepeatLength(after, stride, row, height, kDeltaMaxSame) : 1;
        // A repeat op takes three bytes, as much as a literal run of two, so a shorter repeat
        // would gain nothing and could break up a longer run.
        if (repeat >= 3) {
            ops.bytes.insert(ops.bytes.end(), {kDeltaSame, static_cast<uint8_t>(repeat), after[row * stride]});
            ++ops.count;
            row += repeat;
            continue;
        }
        // A literal run, up to a repeat of three or two unchanged rows.
        int32_t n = 0;
        while (n < kDeltaMaxUnique && row + n <= last) {
            // The n > 0 test makes the run take at least one row, so the outer loop moves on. A
            // lone unchanged row stays inside the run: changed, unchanged, changed costs 4 bytes
            // as one run against 5 as run, skip, run.
            if (compact && n > 0) {
                if (RepeatLength(after, stride, row + n, height, 3) >= 3) break;
                if (same(row + n) && row + n + 1 <= last && same(row + n + 1)) break;
            }
            ++n;
        }
        ops.bytes.push_back(static_cast<uint8_t>(kDeltaUniqueBit | n));
        for (int32_t k = 0; k < n; ++k) ops.bytes.push_back(after[(row + k) * stride]);
        ++ops.count;
        row += n;
    }
    return ops;
}

}  // namespace

void PackByteRun1(const uint8_t* row, size_t length, std::vector<uint8_t>* out) {
    size_t i = 0;
    while (i < length) {
        size_t run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            // Runs of 3 to 128 give 254 down to 129, so the code 128 never appears. AA AA AA AA BB
            // CC packs to FD AA 01 BB CC.
            out->push_back(static_cast<uint8_t>(257 - run));  // -(run - 1)
            out->push_back(row[i]);
            i += run;
            continue;
        }
        // Literals up to the next run of three.
        size_t n = 0;
        while (i + n < length && n < 128) {
            if (i + n + 2 < length && row[i + n] == row[i + n + 1] && row[i + n] == row[i + n + 2]) break;
            ++n;
        }
        // n is at least 1 here, because a run of three starting at i was taken above.
        out->push_back(static_cast<uint8_t>(n - 1));
        out->insert(out->end(), row + i, row + i + n);
        i += n;
    }
}

bool EncodePlaneDelta(const uint8_t* before, const uint8_t* after, int32_t rowBytes, int32_t height,
                      std::vector<uint8_t>* out) {
    if (std::memcmp(before, after, static_cast<size_t>(rowBytes) * height) == 0) return false;
    for (int32_t c = 0; c < rowBytes; ++c) {
        ColumnOps ops = EncodeColumn(before + c, after + c, rowBytes, height, true);
        // Too many ops for the count byte: long literal runs instead.
        if (ops.count > kDeltaMaxOps) ops = EncodeColumn(before + c, after + c, rowBytes, height, false);
        // Columns follow one another with no index, so an unchanged column still writes its count
        // byte of 0.
        out->push_back(static_cast<uint8_t>(ops.count));
        out->insert(out->end(), ops.bytes.begin(), ops.bytes.end());
    }
    return true;
}

bool EncodeAnim(const IndexedFrames& f, const EncodeOptions& options, std::vector<uint8_t>* out, std::string* problem) {
    // All checks come before out is cleared, so a refused request leaves its contents alone.
    if (f.frames.empty()) {
        *problem = "no frames";
        return false;
    }
    if (f.width < 1 || f.height < 1 || f.width > kMaxFrameSide || f.height > kMaxFrameSide) {
        *problem = "frames must be 1 to " + std::to_string(kMaxFrameSide) + " pixels wide and high";
        return false;
    }
    if (f.frames.size() > kMaxFrames) {
        *problem = "at most " + std::to_string(kMaxFrames) + " frames";
        return false;
    }
    std::vector<std::vector<uint8_t>> planes;
    planes.reserve(f.frames.size());
    for (const auto& frame : f.frames) planes.push_back(ToPlanes(frame, f.width, f.height, f.planes));
    out->clear();
    PutChunk(out, kIffForm, [&] {
        PutTag(out, kIffAnim);
        PutFirstFrame(out, f, planes[0]);
        // Frame k changes the buffer that holds frame k - 2 (frame 0 for k = 1).
        for (size_t k = 1; k < planes.size(); ++k)
            PutDeltaFrame(out, f, planes[k >= 2 ? k - 2 : 0], planes[k], options);
    });
    return true;
}

}  // namespace kal::animtool
