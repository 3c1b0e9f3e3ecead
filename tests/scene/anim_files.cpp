/*
 * Builds IFF ANIM data in memory, from single big-endian numbers up to a whole animation. Small
 * builders return just a chunk's data; Chunk adds tag, size and padding, and Form wraps finished
 * chunks, so calls nest from the inside out. MakeAnim runs the whole path: index frames become
 * planes, the first frame is stored raw and the later ones as deltas from the anim encoder. The
 * planar helpers must keep to one layout, because each computes offsets into buffers another one
 * made.
 */
#include "scene/anim_files.h"

#include "anim/anim_encoder.h"

namespace kal::test {

// Only the low 16 bits are kept, high byte first: 0x12345 is stored as 23 45.
Bytes BE16(uint32_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
Bytes BE32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Chunk(const std::string& tag, const Bytes& data, int64_t sizeOverride) {
    Bytes out(tag.begin(), tag.end());
    // The size counts neither the 8 header bytes nor the pad: 3 data bytes store 3 but take 12
    // bytes.
    const Bytes size = BE32(static_cast<uint32_t>(sizeOverride >= 0 ? sizeOverride : static_cast<int64_t>(data.size())));
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), data.begin(), data.end());
    // The pad follows the real length, not the override, so the next chunk starts at an even
    // offset even when the size lies.
    if (data.size() & 1) out.push_back(0);
    return out;
}

Bytes Form(const std::string& type, const std::vector<Bytes>& parts, int64_t sizeOverride) {
    // The type belongs to the body, so its 4 bytes count in the FORM's size.
    Bytes body(type.begin(), type.end());
    const Bytes rest = Concat(parts);
    body.insert(body.end(), rest.begin(), rest.end());
    return Chunk("FORM", body, sizeOverride);
}

Bytes Bmhd(const BmhdFields& f) {
    return Concat({BE16(static_cast<uint32_t>(f.width)), BE16(static_cast<uint32_t>(f.height)), BE32(0),
                   {static_cast<uint8_t>(f.planes), static_cast<uint8_t>(f.masking),
                    static_cast<uint8_t>(f.compression), 0},
                   BE16(0), {1, 1}, BE16(static_cast<uint32_t>(f.width)), BE16(static_cast<uint32_t>(f.height))});
}

Bytes Cmap(const std::vector<uint32_t>& colours) {
    Bytes out;
    for (uint32_t c : colours) out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    return out;
}

Bytes Dpan(uint32_t frames) { return Concat({BE16(0), BE16(frames), BE32(0)}); }
Bytes Camg(uint32_t mode) { return BE32(mode); }

Bytes Anhd(uint8_t operation, uint8_t interleave) {
    Bytes a(40, 0);
    a[0] = operation;
    a[18] = interleave;
    return a;
}

Bytes ToPlanes(const std::vector<uint8_t>& indices, int32_t width, int32_t height, int32_t planes) {
    // Rows are padded to whole 16-pixel words: width 10 takes 2 bytes, width 17 takes 4.
    const int32_t rowBytes = 2 * ((width + 15) / 16);
    const size_t planeSize = static_cast<size_t>(rowBytes) * height;
    Bytes out(planeSize * planes, 0);
    // Bit k of an index goes to plane k, the leftmost pixel to a byte's top bit. Index 3 at x = 10
    // sets 0x20 in byte 1 of its row, in planes 0 and 1.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t k = 0; k < planes; ++k)
                if (indices[static_cast<size_t>(y) * width + x] & (1 << k))
                    out[k * planeSize + static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
    return out;
}

Bytes RawBody(const Bytes& planes, int32_t width, int32_t height, int32_t nPlanes, bool maskPlane) {
    const int32_t rowBytes = 2 * ((width + 15) / 16);
    const size_t planeSize = static_cast<size_t>(rowBytes) * height;
    Bytes out;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t k = 0; k < nPlanes; ++k) {
            const auto row = planes.begin() + static_cast<std::ptrdiff_t>(k * planeSize + static_cast<size_t>(y) * rowBytes);
            out.insert(out.end(), row, row + rowBytes);
        }
        // All bits set marks the whole row as visible.
        if (maskPlane) out.insert(out.end(), static_cast<size_t>(rowBytes), 0xFF);
    }
    return out;
}

Bytes Dlta(const std::vector<Bytes>& planeDeltas) {
    Bytes table(64, 0), data;
    for (size_t k = 0; k < planeDeltas.size() && k < 16; ++k) {
        if (planeDeltas[k].empty()) continue;
        // Offsets count from the start of the chunk's data, so the first delta is at 64; if it has
        // 5 bytes, the next is at 69.
        const Bytes at = BE32(static_cast<uint32_t>(64 + data.size()));
        std::copy(at.begin(), at.end(), table.begin() + static_cast<std::ptrdiff_t>(4 * k));
        data.insert(data.end(), planeDeltas[k].begin(), planeDeltas[k].end());
    }
    return Concat({table, data});
}

Bytes PlaneDelta(const Bytes& before, const Bytes& after, int32_t width, int32_t height, int32_t plane) {
    const int32_t rowBytes = 2 * ((width + 15) / 16);
    const size_t planeSize = static_cast<size_t>(rowBytes) * height;
    std::vector<uint8_t> out;
    animtool::EncodePlaneDelta(before.data() + plane * planeSize, after.data() + plane * planeSize, rowBytes, height,
                               &out);
    return out;
}

Bytes MakeAnim(const std::vector<std::vector<uint8_t>>& frames, int32_t width, int32_t height, int32_t planes,
               const std::vector<uint32_t>& palette, bool withDpan) {
    std::vector<Bytes> planar;
    for (const auto& f : frames) planar.push_back(ToPlanes(f, width, height, planes));
    std::vector<Bytes> first{Chunk("BMHD", Bmhd({width, height, planes, 0, 0})), Chunk("CMAP", Cmap(palette))};
    if (withDpan) first.push_back(Chunk("DPAN", Dpan(static_cast<uint32_t>(frames.size()))));
    // Needs at least one frame. The BMHD's masking 0 and compression 0 match this body without
    // mask rows.
    first.push_back(Chunk("BODY", RawBody(planar[0], width, height, planes)));
    std::vector<Bytes> forms{Form("ILBM", first)};
    for (size_t k = 1; k < frames.size(); ++k) {
        // Frames 1 and 2 both start from frame 0, frame 3 from frame 1, as a player with two
        // alternating buffers expects.
        const Bytes& before = planar[k >= 2 ? k - 2 : 0];
        std::vector<Bytes> deltas;
        for (int32_t p = 0; p < planes; ++p) deltas.push_back(PlaneDelta(before, planar[k], width, height, p));
        forms.push_back(Form("ILBM", {Chunk("ANHD", Anhd(5, 0)), Chunk("DLTA", Dlta(deltas))}));
    }
    return Form("ANIM", forms);
}

}  // namespace kal::test
