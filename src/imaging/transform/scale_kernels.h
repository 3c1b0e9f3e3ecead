// Row kernels of the scaler for 0x00RRGGBB words.
//
// Interpolation runs in two passes that give exactly the per-channel rule
//   top    = p00 + (((p10 - p00) * fx) >> 16)
//   bottom = p01 + (((p11 - p01) * fx) >> 16)
//   result = top + (((bottom - top) * fy) >> 16)     (arithmetic shifts):
// InterpolateRow makes the top (or bottom) values of one source row as four
// 16-bit lanes per destination pixel (B, G, R and the spare top byte, which
// is interpolated alike); BlendRows combines two such lines with fy and
// packs the words with a zero top byte.
//
// The portable and SSE2 members give identical results; the scaler uses
// the members selected at build time (KAL_TRANSFORM_SSE2).
#pragma once

#include <cstdint>

#include "imaging/transform/scale_tables.h"

namespace kal {

// d[i] = s[cols[i].index], i < n.
void ScaleRowNearest(const uint32_t* s, const ScaleStep* cols, uint32_t* d, int32_t n);

// Lanes of n destination pixels from source row s. s[cols[i].index + 1]
// must be readable for every i.
void InterpolateRowPortable(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n);
void BlendRowsPortable(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n);
// Both steps for one destination row in one pass: the line of source row
// s1 is made into bottom, the line of s0 into top (when s0 is null, top
// already holds it), and the two are blended into d. With keepTop false
// the line of s0 need not be left in top (top's content is then undefined).
void InterpolateBlendRowPortable(const uint32_t* s0, const uint32_t* s1, const ScaleStep* cols, int16_t* top,
                                 bool keepTop, int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n);

#if defined(__x86_64__) || defined(__SSE2__)
#define KAL_HAVE_SSE2_SCALE_KERNELS 1
void InterpolateRowSse2(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n);
void BlendRowsSse2(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n);
void InterpolateBlendRowSse2(const uint32_t* s0, const uint32_t* s1, const ScaleStep* cols, int16_t* top,
                             bool keepTop, int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n);
#endif

// The members the scaler uses.
void InterpolateRow(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n);
void BlendRows(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n);
void InterpolateBlendRow(const uint32_t* s0, const uint32_t* s1, const ScaleStep* cols, int16_t* top,
                         bool keepTop, int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n);
bool ScaleKernelsUseSse2();

}  // namespace kal
