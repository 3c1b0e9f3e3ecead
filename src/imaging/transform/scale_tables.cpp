/*
 * Computes which source column and row each destination pixel starts from, and provides line
 * buffers for smooth scaling. PrepareScaleTables grows the kept storage where needed, refills both
 * tables and hands out bare pointers into it. All calls share that one storage, so the pointers
 * and their contents hold only until the next prepare or release.
 */
#include "imaging/transform/scale_tables.h"

#include <utility>

#include "imaging/transform/scale.h"

#include "runtime/mem_buffer.h"
#include "runtime/release_stages.h"

namespace kal {

namespace {

// Storage kept between calls.
struct Kept {
    MemBuffer<ScaleStep> cols;
    size_t colCap = 0;
    MemBuffer<ScaleStep> rows;
    size_t rowCap = 0;
    MemBuffer<int16_t> lines;  // both lines, 8 lanes per destination column
    size_t lineCap = 0;        // destination columns the lines hold
};
Kept g_kept;

// Makes buf hold at least n elements; false (buffer unchanged) on failure.
template <class T>
bool Reserve(MemBuffer<T>& buf, size_t* cap, size_t n) {
    if (*cap >= n) return true;
    MemBuffer<T> fresh = AllocRawBuffer<T>(n);
    if (!fresh) return false;
    // The old contents are dropped rather than copied; Fill rewrites the tables on every call.
    buf = std::move(fresh);
    *cap = n;
    return true;
}

// For 3 source and 2 destination pixels without smoothing, the step is 98304 and the entries are
// (0, 0), (1, 32768) and (3, 0).
void Fill(ScaleStep* table, int32_t count, int64_t step) {
    int64_t pos = 0;
    for (int32_t i = 0; i < count; ++i, pos += step) {
        table[i].index = static_cast<int32_t>(pos >> 16);
        table[i].frac = static_cast<uint32_t>(pos & 0xFFFF);
    }
}

}  // namespace

int64_t ScaleStepFor(int32_t srcSize, int32_t dstSize, bool smooth) {
    // Smooth scaling also reads the right neighbour, hence the shorter span: from 5 to 4 pixels
    // the step is 65536, and the last pixel reads columns 3 and 4.
    const int64_t span = smooth ? static_cast<int64_t>(srcSize) - 1 : srcSize;
    return span * 65536 / dstSize;
}

bool PrepareScaleTables(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, bool smooth,
                        ScaleTables* out) {
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return false;
    // The kept tables go with the graphics library's buffers at shutdown.
    RegisterRelease(ReleaseStage::Graphics, ReleaseScaleTables);
    const size_t nc = static_cast<size_t>(dstW) + 1, nr = static_cast<size_t>(dstH) + 1;
    if (!Reserve(g_kept.cols, &g_kept.colCap, nc) || !Reserve(g_kept.rows, &g_kept.rowCap, nr)) return false;
    if (smooth) {
        if (nc > SIZE_MAX / 8) return false;
        // Reserve counts elements while lineCap counts columns, so the capacity is converted to
        // lanes and back.
        size_t lanes = g_kept.lineCap * 8;
        if (!Reserve(g_kept.lines, &lanes, nc * 8)) return false;
        g_kept.lineCap = lanes / 8;
    }
    Fill(g_kept.cols.get(), dstW + 1, ScaleStepFor(srcW, dstW, smooth));
    Fill(g_kept.rows.get(), dstH + 1, ScaleStepFor(srcH, dstH, smooth));
    out->cols = g_kept.cols.get();
    out->rows = g_kept.rows.get();
    out->lineA = smooth ? g_kept.lines.get() : nullptr;
    // The second line starts at half the capacity, not at this call's width.
    out->lineB = smooth ? g_kept.lines.get() + g_kept.lineCap * 4 : nullptr;
    return true;
}

void ReleaseScaleTables() { g_kept = Kept{}; }

}  // namespace kal
