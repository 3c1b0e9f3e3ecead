// The bytecode stream's fixed header as the player's loader checks it and
// the toolchain writes it: the signature, the byte-order flag, the size
// bytes and the test number, and the deepest function nesting a stream may
// have. The record layout itself is described where it is read (the
// loader) and written (the toolchain's bytecode writer).
#pragma once

#include <cstdint>

namespace kal::bytecode {

inline constexpr uint8_t kSignature[4] = {0x1B, 'K', 'L', 'B'};
// The flag byte after the signature: this value means little-endian,
// any other big-endian.
inline constexpr uint8_t kLittleEndianFlag = 1;
// In order: the sizes of an integer, a length field and an instruction
// (bytes), the widths of the opcode field and of operands A, B and C
// (bits), and the size of a number (bytes).
inline constexpr uint8_t kSizes[8] = {4, 4, 4, 6, 8, 9, 9, 8};
// The number after the size bytes; its integer part tells the number format.
inline constexpr double kTestNumber = 31415926.535897932;
inline constexpr int32_t kTestInteger = 31415926;

// Function records nest at most this deep below the main record.
inline constexpr int kMaxFunctionNesting = 200;

}  // namespace kal::bytecode
