// Row copy and fill of 32-bit pixels. The copy: an SSE2 member on x86-64 (plain vector loads
// and stores, which beat the C library's copy for picture rows on some
// processors) and the C library's copy elsewhere; picked at build time
// like the blend kernels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kal {

void CopyRowPortable(const uint32_t* s, uint32_t* d, size_t n);
#if defined(__x86_64__) || defined(__SSE2__)
void CopyRowSse2(const uint32_t* s, uint32_t* d, size_t n);
#endif
// The member the blits use. The rows must not overlap.
void CopyRow(const uint32_t* s, uint32_t* d, size_t n);

// n words of value from d on: the C library's wide fill where its wide
// character is a 32-bit word (filling as fast as a byte fill), else a loop.
void FillWords(uint32_t* d, size_t n, uint32_t value);

}  // namespace kal
