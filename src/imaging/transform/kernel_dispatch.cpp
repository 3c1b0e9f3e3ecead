// Picks the scaler kernels and the flood fill's row searches, fixed at
// build time.
#include "imaging/transform/scale_kernels.h"
#include "imaging/transform/word_scan.h"

namespace kal {

#if defined(KAL_TRANSFORM_SSE2) && defined(KAL_HAVE_SSE2_SCALE_KERNELS)
// Both macros must be defined to select this branch. The two branches define the same functions
// with the same signatures, so callers need no conditions of their own, and a signature change has
// to be made in both.
void InterpolateRow(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n) {
    InterpolateRowSse2(s, cols, lanes, n);
}
void BlendRows(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    BlendRowsSse2(top, bottom, fy, d, n);
}
void InterpolateBlendRow(const uint32_t* s0, const uint32_t* s1, const ScaleStep* cols, int16_t* top,
                         bool keepTop, int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    InterpolateBlendRowSse2(s0, s1, cols, top, keepTop, bottom, fy, d, n);
}
bool ScaleKernelsUseSse2() { return true; }
// The row searches switch under the same condition as the scaler kernels. The result is a
// reference that WordRows keeps for the length of a fill, so the table must outlive it.
const WordScan& ActiveWordScan() { return kWordScanSse2; }
#else
void InterpolateRow(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n) {
    InterpolateRowPortable(s, cols, lanes, n);
}
void BlendRows(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    BlendRowsPortable(top, bottom, fy, d, n);
}
void InterpolateBlendRow(const uint32_t* s0, const uint32_t* s1, const ScaleStep* cols, int16_t* top,
                         bool keepTop, int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    InterpolateBlendRowPortable(s0, s1, cols, top, keepTop, bottom, fy, d, n);
}
// Has to agree with the kernels forwarded to in this branch.
bool ScaleKernelsUseSse2() { return false; }
const WordScan& ActiveWordScan() { return kWordScanPortable; }
#endif

}  // namespace kal
