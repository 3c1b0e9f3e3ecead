// The IFF ANIM format's plain data, shared by the player's anim reader and
// the toolchain's anim maker: chunk tags, the sizes and field offsets of
// the headers both read or write, and the opcodes of the byte-vertical
// delta (operation 5).
//
// Layout (big-endian, every chunk padded to an even length):
//   "FORM" size "ANIM"
//     "FORM" size "ILBM"  BMHD [CMAP] [DPAN] [CAMG] ... BODY   (frame 0)
//     "FORM" size "ILBM"  ANHD [CMAP] ... DLTA                  (frames 1..)
// A DLTA chunk starts with 16 32-bit offsets from the start of its data,
// one per plane (0 = the plane is unchanged; the rest unused); each
// plane's delta holds, for every byte column of the plane from left to
// right, an op count and that many ops, each applied going down the rows
// from the top:
//   0x80 | n   copy the next n bytes into n successive rows
//   0, n, v    write v into n successive rows
//   1..127     skip that many rows
#pragma once

#include <cstddef>
#include <cstdint>

namespace kal {

inline constexpr char kIffForm[] = "FORM";
inline constexpr char kIffAnim[] = "ANIM";
inline constexpr char kIffIlbm[] = "ILBM";

// Offsets in the file: the form types, and the first chunk of frame 0.
inline constexpr size_t kAnimFormTypeOffset = 8;    // "ANIM"
inline constexpr size_t kAnimFirstFrameOffset = 12; // "FORM" of frame 0
inline constexpr size_t kAnimFirstChunkOffset = 24; // its first chunk
// 8 bytes of chunk header: the tag and the 32-bit size.
inline constexpr size_t kIffChunkHeader = 8;

// BMHD: width 16, height 16, x 16, y 16, planes 8, masking 8,
// compression 8, pad 8, transparent colour 16, aspect 8 + 8, page 16 + 16.
inline constexpr size_t kBmhdSize = 20;
inline constexpr int32_t kBmhdMaskPlane = 1;        // masking: a mask plane follows each row
inline constexpr int32_t kBmhdByteRun1 = 1;         // compression
// DPAN: version 16, frame count 16, flags 32.
inline constexpr size_t kDpanSize = 8;
// CAMG view mode bits.
inline constexpr uint32_t kCamgExtraHalfBrite = 0x80;
inline constexpr uint32_t kCamgHam = 0x800;
// ANHD: operation 8, mask 8, w 16, h 16, x 16, y 16, abstime 32,
// reltime 32, interleave 8, pad 8, bits 32, pad 16 bytes.
inline constexpr size_t kAnhdSize = 40;
inline constexpr size_t kAnhdInterleaveOffset = 18;
inline constexpr size_t kAnhdRelTimeOffset = 14;
inline constexpr int32_t kAnimByteVerticalDelta = 5;  // the one operation read
// interleave 0: a delta changes the frame two back (two buffers take
// turns); 1: it changes the previous frame, by exclusive or.
inline constexpr int32_t kAnimInterleaveTwoBack = 0;
inline constexpr int32_t kAnimInterleaveXor = 1;
// DLTA: the table of plane offsets.
inline constexpr int32_t kDltaPointers = 16;
inline constexpr size_t kDltaTableSize = kDltaPointers * 4;
inline constexpr int32_t kAnimMaxPlanes = 8;

// Byte-vertical delta ops.
inline constexpr uint8_t kDeltaUniqueBit = 0x80;  // 0x80 | n: n literal bytes
inline constexpr uint8_t kDeltaSame = 0;          // 0, count, value
inline constexpr int32_t kDeltaMaxUnique = 127;
inline constexpr int32_t kDeltaMaxSkip = 127;
inline constexpr int32_t kDeltaMaxSame = 255;
inline constexpr int32_t kDeltaMaxOps = 255;      // the op count is one byte

// Bytes of one plane row of a width-pixel frame (rows are whole 16-bit words).
inline constexpr int32_t IlbmRowBytes(int32_t width) { return 2 * ((width + 15) / 16); }

}  // namespace kal
