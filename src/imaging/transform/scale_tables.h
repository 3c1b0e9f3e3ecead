// The scaler's column and row tables and line buffers, kept between calls
// and grown when a call needs more (never shrunk). Script thread only.
//
// Entry i of a table is the source position i x step in 16.16 fixed point,
// accumulated by adding the step, and held split into its integer part and
// its 16-bit fraction so that sources of any width fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kal {

struct ScaleStep {
    int32_t index;  // source column (row) relative to the rectangle's origin
    uint32_t frac;  // 0..65535
};

struct ScaleTables {
    const ScaleStep* cols;  // dstW + 1 entries
    const ScaleStep* rows;  // dstH + 1 entries
    int16_t* lineA;         // two lines of 4 x dstW interpolation lanes (smooth only)
    int16_t* lineB;
};

// The 16.16 step from srcSize to dstSize: smooth uses (srcSize - 1).
int64_t ScaleStepFor(int32_t srcSize, int32_t dstSize, bool smooth);

// Fills the tables for this call. False when memory runs out (the kept
// tables are then as they were).
bool PrepareScaleTables(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, bool smooth,
                        ScaleTables* out);

}  // namespace kal
