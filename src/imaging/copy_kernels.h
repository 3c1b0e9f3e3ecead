// Row copy and fill of 32-bit pixels. The copy: an SSE2 member on x86-64 (plain vector loads
// and stores, which beat the C library's copy for picture rows on some
// processors) and the C library's copy elsewhere; picked at build time
// like the blend kernels. The masked copy of eight pixels (the edges of
// masked brushes, sprites and layers) is split the same way.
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

// Copies those of 8 pixels whose bit in `bits` is 1 (0x80 is the first
// pixel), leaving the others; the same split into members.
void MaskedCopy8Portable(const uint32_t* s, uint32_t* d, unsigned bits);
#if defined(__x86_64__) || defined(__SSE2__)
void MaskedCopy8Sse2(const uint32_t* s, uint32_t* d, unsigned bits);
#endif
void MaskedCopy8(const uint32_t* s, uint32_t* d, unsigned bits);

}  // namespace kal
