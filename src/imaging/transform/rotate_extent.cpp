/*
 * Finds the size that encloses a turned, scaled picture by projecting its two diagonals on each
 * axis.
 */
#include <algorithm>
#include <cmath>

#include "imaging/transform/rotate.h"

namespace kal {

namespace {

int64_t DoubledHalf(double extent) {
    const double up = std::ceil(extent);
    if (!(up < 1e15)) return INT64_MAX;  // beyond any picture (also NaN)
    // The result is even and at least 2, so its integer half is exact: 50.2 gives 102, and 0 gives
    // 2.
    return 2 * std::max<int64_t>(1, static_cast<int64_t>(up));
}

}  // namespace

RotatedSize RotatedExtent(int32_t width, int32_t height, double theta, double s) {
    const double a = width / 2, b = height / 2;
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double acs = a * s * cs, bsn = b * s * sn, asn = a * s * sn, bcs = b * s * cs;
    const double hx = std::max(std::fabs(acs - bsn), std::fabs(acs + bsn));
    const double hy = std::max(std::fabs(asn - bcs), std::fabs(asn + bcs));
    return {DoubledHalf(hx), DoubledHalf(hy)};
}

}  // namespace kal
