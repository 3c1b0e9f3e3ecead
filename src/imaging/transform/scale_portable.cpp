// Portable scaler kernels.
#include "imaging/transform/scale_kernels.h"

namespace kal {

// Copies in groups of four and finishes the rest singly: n = 10 takes two groups, then pixels 8
// and 9.
void ScaleRowNearest(const uint32_t* s, const ScaleStep* cols, uint32_t* d, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t a = s[cols[i].index], b = s[cols[i + 1].index];
        const uint32_t c = s[cols[i + 2].index], e = s[cols[i + 3].index];
        d[i] = a, d[i + 1] = b, d[i + 2] = c, d[i + 3] = e;
    }
    for (; i < n; ++i) d[i] = s[cols[i].index];
}

void InterpolateRowPortable(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p0 = s[cols[i].index], p1 = s[cols[i].index + 1];
        const int32_t fx = static_cast<int32_t>(cols[i].frac);
        for (int lane = 0; lane < 4; ++lane) {
            const int32_t a = static_cast<int32_t>((p0 >> (8 * lane)) & 0xFF);
            const int32_t b = static_cast<int32_t>((p1 >> (8 * lane)) & 0xFF);
            // The shift rounds down, also for falling values: 200 to 100 at fx = 32768 gives 150,
            // while 10 to 9 gives 9. The result lies between a and b, so it fits the lane.
            lanes[4 * i + lane] = static_cast<int16_t>(a + (((b - a) * fx) >> 16));
        }
    }
}

void BlendRowsPortable(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    const int32_t f = static_cast<int32_t>(fy);
    for (int32_t i = 0; i < n; ++i) {
        uint32_t word = 0;
        for (int lane = 0; lane < 3; ++lane) {
            const int32_t t = top[4 * i + lane], b = bottom[4 * i + lane];
            // The value stays within 0 to 255 because it lies between t and b, so it cannot spill
            // into the next channel; fy = 0 returns the top line unchanged.
            word |= static_cast<uint32_t>(t + (((b - t) * f) >> 16)) << (8 * lane);
        }
        d[i] = word;
    }
}

// top and bottom must be different buffers, since bottom is filled while top is still needed for
// the blend.
void InterpolateBlendRowPortable(const uint32_t* s0, const uint32_t* s1, const ScaleStep* cols, int16_t* top,
                                 [[maybe_unused]] bool keepTop, int16_t* bottom, uint32_t fy, uint32_t* d,
                                 int32_t n) {
    if (s0) InterpolateRowPortable(s0, cols, top, n);  // kept or not, top holds it here
    InterpolateRowPortable(s1, cols, bottom, n);
    BlendRowsPortable(top, bottom, fy, d, n);
}

}  // namespace kal
