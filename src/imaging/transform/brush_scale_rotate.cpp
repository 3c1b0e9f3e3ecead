// ScaleBrush and RotateBrush: both replace the brush's records.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/transform/brush_transform.h"
#include "imaging/transform/fit_size.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/rotate.h"
#include "imaging/transform/scale.h"

namespace kal {

namespace {

// The brush takes the new records; the old ones are freed.
void Replace(BrushPicture& picture, ScaledPicture& made) {
    FreeBitmap(picture.bitmap);
    FreeMask(picture.mask);
    FreeAlphaChannel(picture.alpha);
    // Releasing the handles passes ownership to the brush, so nothing is freed when made is
    // destroyed. All three pointers are overwritten, absent ones with null, so none is left
    // pointing at a freed record.
    picture = {made.bitmap.release(), made.mask.release(), made.alpha.release()};
}

ErrorCode ScaleTo(BrushPicture& picture, int32_t width, int32_t height, bool smooth) {
    const Bitmap& b = *picture.bitmap;
    // At an unchanged size nothing is allocated and the records keep their addresses.
    if (width == b.width && height == b.height) return kOk;
    ScaledPicture made;
    const ErrorCode err = ScaleBitmap(&b, picture.mask, picture.alpha, 0, 0, nullptr, b.width, b.height, width,
                                      height, smooth, &made);
    if (err != kOk) return err;
    Replace(picture, made);
    return kOk;
}

// trunc(factor x size), at least 1.
int32_t FactorSize(double factor, int32_t size) {
    // Truncation, not rounding: 0.5 x 5 gives 2, and 0.001 x 300 gives 0, which is then raised to
    // 1.
    const double v = std::trunc(factor * size);
    if (v < 1) return 1;
    // Converting a double beyond the int32_t range is undefined, so huge products, even infinite
    // ones, are capped before the cast.
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace

ErrorCode ApplyScaleBrush(BrushPicture& picture, int32_t width, int32_t height, bool smooth) {
    if (!UsableBitmap(picture.bitmap)) return kErrCannotLock;
    int32_t w = 0, h = 0;
    // For a 200 x 100 brush, width 50 with kKeepAspectRatio as height gives w = 50 and h = 25.
    const ErrorCode err = FitSize(picture.bitmap->width, picture.bitmap->height, width, height, &w, &h);
    if (err != kOk) return err;
    return ScaleTo(picture, w, h, smooth);
}

ErrorCode ApplyRotateBrush(BrushPicture& picture, double angle, double scaleX, double scaleY, bool smooth) {
    if (!UsableBitmap(picture.bitmap)) return kErrCannotLock;
    // Must come before the clamps: std::max would let a NaN factor through, and fmod of an
    // infinite angle is NaN.
    if (!std::isfinite(angle) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) return kErrWrongUsage;
    scaleX = std::max(scaleX, kMinRotateScale);
    scaleY = std::max(scaleY, kMinRotateScale);
    // The sign survives: -450.7 becomes -90. An angle of 360.5 becomes 0 and takes the scale-only
    // path.
    const double degrees = std::trunc(std::fmod(angle, 360.0));
    const int32_t W = picture.bitmap->width, H = picture.bitmap->height;
    if (std::fabs(degrees) <= 0.001)
        return ScaleTo(picture, FactorSize(scaleX, W), FactorSize(scaleY, H), smooth);

    // Unequal factors: scale first, then turn with factor 1.
    ScaledPicture pre;
    // Borrowed pointers only. Once they are redirected to the scaled copy, pre owns what they
    // point at and has to live until RotateBitmap returns.
    BrushPicture turnFrom = picture;
    double s = scaleX;
    if (std::fabs(scaleX - scaleY) > 0.001) {
        s = 1;
        const int32_t w = FactorSize(scaleX, W), h = FactorSize(scaleY, H);
        // Truncation can cancel a factor: 1.05 on a width of 10 is still 10, and then the brush's
        // own records are turned directly.
        if (w != W || h != H) {
            const ErrorCode err =
                ScaleBitmap(picture.bitmap, picture.mask, picture.alpha, 0, 0, nullptr, W, H, w, h, smooth, &pre);
            if (err != kOk) return err;
            turnFrom = {pre.bitmap.get(), pre.mask.get(), pre.alpha.get()};
        }
    }
    ScaledPicture turned;
    const ErrorCode err = RotateBitmap(turnFrom.bitmap, turnFrom.mask, turnFrom.alpha,
                                       degrees * std::numbers::pi / 180.0, s, smooth, &turned);
    if (err != kOk) return err;
    Replace(picture, turned);
    return kOk;
}

}  // namespace kal
