#include "imaging/transform/fit_size.h"

#include <cmath>

namespace kal {

namespace {

// Nearest integer, halves up, kept within 1..INT32_MAX.
int32_t RoundSize(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r >= 1)) return 1;
    if (r >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

}  // namespace

ErrorCode FitSize(int32_t oldWidth, int32_t oldHeight, int32_t width, int32_t height, int32_t* outWidth,
                  int32_t* outHeight) {
    if (width <= 0 || height <= 0) return kErrSizeNotPositive;  // "Width/height values must be greater than 0!"
    if (width == kKeepAspectRatio && height == kKeepAspectRatio) return kErrWrongUsage;  // wrong usage
    if (oldWidth <= 0 || oldHeight <= 0) return kErrCannotLock;  // "Could not lock bitmap!"
    const double ratio = static_cast<double>(oldWidth) / oldHeight;
    if (width == kKeepAspectRatio) width = RoundSize(height * ratio);
    else if (height == kKeepAspectRatio) height = RoundSize(width / ratio);
    *outWidth = width;
    *outHeight = height;
    return kOk;
}

}  // namespace kal
