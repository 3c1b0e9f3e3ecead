// Scanning a row of coverage for the end of a run of one value (empty
// coverage before a shape, full coverage inside it). Two members: a
// portable one reading eight bytes at a time and an SSE2 one reading
// sixteen (x86-64); SkipCoverageRun is the SSE2 one where the processor has
// it. All give the same index.
#pragma once

#include <cstdint>

namespace kal {

// The first index from i on (below n) whose byte is not value; n when the
// run reaches the end.
int32_t SkipCoverageRunPortable(const uint8_t* cov, int32_t i, int32_t n, uint8_t value);
#if defined(__SSE2__)
int32_t SkipCoverageRunSse2(const uint8_t* cov, int32_t i, int32_t n, uint8_t value);
#endif

int32_t SkipCoverageRun(const uint8_t* cov, int32_t i, int32_t n, uint8_t value);

}  // namespace kal
