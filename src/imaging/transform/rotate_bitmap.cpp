// RotateBitmap: the result records and the backward mapping of every
// result pixel into the source.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "imaging/transform/interpolate.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/pixel_codec.h"
#include "imaging/transform/rotate.h"

namespace kal {

namespace {

// Borrows everything it points at; RotateBitmap builds it on its stack for a single Rotate pass,
// so no member may outlive that call.
struct RotateJob {
    const Bitmap& src;
    const Mask* srcMask;
    const AlphaChannel* srcAlpha;
    Bitmap& dst;
    Mask* dstMask;  // exactly one of dstMask and dstAlpha
    AlphaChannel* dstAlpha;
    int64_t c, n;  // 16.16 steps: cos / s and sin / s
    bool smooth;
};

// Walks the result in reading order and carries the source position along by additions: one column
// adds (c, n), one row adds (-n, c). It writes accepted pixels only, so the records must arrive
// cleared; whatever is skipped keeps that content.
template <class Codec>
void Rotate(const Codec& codec, const RotateJob& job) {
    constexpr int kB = Codec::kBytes;
    const int32_t W = job.src.width, H = job.src.height, R = job.dst.width, U = job.dst.height;
    const int64_t lo = job.smooth ? -65536 : 0;
    // Source position of result pixel (0, 0), with both pictures centred on their integer halves.
    // For a 4 x 4 source at angle 0 and factor 1, R is 4 and c is 65536, so rowX = 2 * 65536 - 2 *
    // 65536 = 0 and the copy lines up exactly.
    int64_t rowX = static_cast<int64_t>(W / 2) * 65536 - (R / 2) * job.c + (U / 2) * job.n;
    int64_t rowY = static_cast<int64_t>(H / 2) * 65536 - (R / 2) * job.n - (U / 2) * job.c;
    for (int32_t y = 0; y < U; ++y, rowX -= job.n, rowY += job.c) {
        uint8_t* d = RowBytes(job.dst, y);
        uint8_t* da = job.dstAlpha ? AlphaRow(*job.dstAlpha, y) : nullptr;
        int64_t px = rowX, py = rowY;
        for (int32_t x = 0; x < R; ++x, px += job.c, py += job.n) {
            // The shift rounds down, also below zero: px = -32768 (-0.5) gives ix = -1, and px &
            // 0xFFFF gives the fraction 32768, so weights stay non-negative.
            const int64_t ix = px >> 16, iy = py >> 16;
            // Must precede every source access, since nothing later rejects a position. A
            // smoothing position between W - 1 and W passes and blends the edge column with
            // itself.
            if (px < lo || py < lo || ix >= W || iy >= H) continue;
            // Integer position clamped into the source, and its neighbour.
            const int32_t x0 = static_cast<int32_t>(std::max<int64_t>(ix, 0));
            const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(iy, 0));
            const uint8_t* s0 = RowBytes(job.src, y0);
            uint8_t* out = d + static_cast<int64_t>(x) * kB;
            int32_t alpha = 255;
            if (!job.smooth) {
                // Copies the raw bytes without the codec, so the spare byte of a 32-bit pixel
                // survives; the smoothing path writes it as zero through Join.
                std::memcpy(out, s0 + static_cast<int64_t>(x0) * kB, kB);
                if (job.srcAlpha) alpha = AlphaRow(*job.srcAlpha, y0)[x0];
            } else {
                // Uses the unclamped ix: for ix = -1 both x0 and x1 become 0, so the edge pixel is
                // not mixed with column 1.
                const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(ix + 1, W - 1));
                const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(iy + 1, H - 1));
                const uint32_t fx = static_cast<uint32_t>(px & 0xFFFF), fy = static_cast<uint32_t>(py & 0xFFFF);
                const uint8_t* s1 = RowBytes(job.src, y1);
                const Channels v = Interpolate4(codec.Split(Codec::Load(s0 + static_cast<int64_t>(x0) * kB)),
                                                codec.Split(Codec::Load(s0 + static_cast<int64_t>(x1) * kB)),
                                                codec.Split(Codec::Load(s1 + static_cast<int64_t>(x0) * kB)),
                                                codec.Split(Codec::Load(s1 + static_cast<int64_t>(x1) * kB)), fx, fy);
                Codec::Store(out, codec.Join(v));
                if (job.srcAlpha) {
                    const uint8_t* a0 = AlphaRow(*job.srcAlpha, y0);
                    const uint8_t* a1 = AlphaRow(*job.srcAlpha, y1);
                    alpha = Interpolate4(a0[x0], a0[x1], a1[x0], a1[x1], fx, fy);
                }
            }
            // A clear source mask bit leaves the result bit clear, although the pixel's colour has
            // already been written.
            if (da) da[x] = static_cast<uint8_t>(alpha);
            else if (!job.srcMask || MaskBit(*job.srcMask, x0, y0)) SetMaskBit(*job.dstMask, x, y, true);
        }
    }
}

}  // namespace

// Empties *out before reading src, so src and its companions must not be owned by *out. The new
// records stay in a local until Rotate has finished, so a failure returns an empty *out.
ErrorCode RotateBitmap(const Bitmap* src, const Mask* srcMask, const AlphaChannel* srcAlpha, double theta,
                       double s, bool smooth, ScaledPicture* out) {
    if (!out) return kErrCannotLock;
    *out = ScaledPicture{};
    if (!UsableBitmap(src) || !std::isfinite(theta) || !std::isfinite(s)) return kErrCannotLock;
    // Keeps the divisions by s below away from zero; a zero or negative factor also becomes the
    // minimum instead of mirroring the picture.
    s = std::max(s, kMinRotateScale);
    // Alpha wins over a mask. The mask is dropped before the checks, so an unusable one does not
    // fail the call.
    if (srcAlpha) srcMask = nullptr;
    // Rotate indexes these records with bitmap coordinates, so they must cover the whole bitmap;
    // larger ones are accepted and their surplus ignored.
    if (srcAlpha && (!UsableAlpha(srcAlpha) || srcAlpha->width < src->width || srcAlpha->height < src->height))
        return kErrCannotLock;
    if (srcMask && (!UsableMask(srcMask) || srcMask->width < src->width || srcMask->height < src->height))
        return kErrCannotLock;

    const RotatedSize size = RotatedExtent(src->width, src->height, theta, s);
    // Has to come before the narrowing casts; it also catches the INT64_MAX that RotatedExtent
    // gives for huge extents.
    if (size.width > INT32_MAX || size.height > INT32_MAX) return kErrOutOfMemory;
    const auto R = static_cast<int32_t>(size.width), U = static_cast<int32_t>(size.height);
    ScaledPicture made;
    made.bitmap = AllocBitmapLike(*src, R, U);
    if (srcAlpha) made.alpha.reset(AllocAlphaChannel(R, U, true));
    else made.mask.reset(AllocMask(R, U, true));
    if (!made.bitmap || (!made.alpha && !made.mask)) return kErrOutOfMemory;
    for (int32_t y = 0; y < U; ++y)
        std::memset(RowBytes(*made.bitmap, y), 0, static_cast<size_t>(R) * made.bitmap->bytesPerPixel);

    // The steps go from result to source, hence the division: factor 2 at angle 0 gives c = 32768,
    // half a source pixel per result column.
    const RotateJob job{*src,
                        srcMask,
                        srcAlpha,
                        *made.bitmap,
                        made.mask.get(),
                        made.alpha.get(),
                        static_cast<int64_t>(std::cos(theta) / s * 65536.0),
                        static_cast<int64_t>(std::sin(theta) / s * 65536.0),
                        smooth};
    WithCodec(*src, [&](const auto& codec) { Rotate(codec, job); });
    *out = std::move(made);
    return kOk;
}

}  // namespace kal
