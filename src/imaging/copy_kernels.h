// Row copy of 32-bit pixels: an SSE2 member on x86-64 (plain vector loads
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

}  // namespace kal
