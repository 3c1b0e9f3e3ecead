// STRETCH and ZOOM (55-69): the new picture shown scaled to a size that
// grows by the step, anchored at an edge, a corner or the centre of its
// rectangle. Over a picture with a mask or alpha channel, and when an
// object is removed (the size then shrinks to nothing), each frame first
// restores what it covers from the old picture in a work bitmap.
#include <algorithm>

#include "imaging/blit.h"
#include "imaging/transform/scale.h"
#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_scaling.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

enum class Grows { Width, Height, Both };

struct StretchKind {
    Grows grows;
    Anchor anchor;
};

StretchKind KindOf(int32_t effect) {
    switch (effect) {
        case StretchLeft: return {Grows::Width, {Align::Start, Align::Start}};
        case StretchRight: return {Grows::Width, {Align::End, Align::Start}};
        case StretchTop: return {Grows::Height, {Align::Start, Align::Start}};
        case StretchBottom: return {Grows::Height, {Align::Start, Align::End}};
        case HStretchCenter: return {Grows::Height, {Align::Start, Align::Centre}};
        case VStretchCenter: return {Grows::Width, {Align::Centre, Align::Start}};
        default: return {Grows::Both, kNineAnchors[effect - ZoomCenter]};
    }
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The new picture scaled into rectangle to of work, through its mask or
// alpha channel scaled with it.
ErrorCode DrawScaled(const TransitionRequest& r, Bitmap* work, const Rect& to) {
    if (to.Empty()) return kOk;
    const Bitmap* pic = r.newPicture;
    const Mask* mask = r.mask;
    const AlphaChannel* alpha = r.alpha;
    ScaledPicture scaled;
    if (to.width != r.width || to.height != r.height) {
        if (ErrorCode e = ScaleBitmap(pic, mask, alpha, 0, 0, nullptr, r.width, r.height, to.width, to.height,
                                      false, &scaled))
            return e;
        pic = scaled.bitmap.get();
        mask = scaled.mask.get();
        alpha = scaled.alpha.get();
    }
    if (alpha) BltAlphaBitmap(pic, 0, 0, work, to.x, to.y, to.width, to.height, alpha);
    else if (mask) BltMask(pic, 0, 0, work, to.x, to.y, to.width, to.height, mask);
    else BltBitMap(pic, 0, 0, work, to.x, to.y, to.width, to.height);
    return kOk;
}

}  // namespace

ErrorCode RunStretch(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height;
    const StretchKind kind = KindOf(r.effect);
    const int32_t full = kind.grows == Grows::Width ? w : (kind.grows == Grows::Height ? h : std::max(w, h));
    const int32_t step = EffectStep(r.speed, full, 30, 10, 80);
    BitmapHandle work(AllocBitmap(w, h));
    if (!work) return kErrOutOfMemory;
    FillRect(work.get(), 0, 0, w, h, 0);
    const bool restore = r.mask || r.alpha || r.reverse;
    auto rectFor = [&](int32_t s) {
        Rect size = kind.grows == Grows::Width ? Rect{0, 0, s, h}
                    : kind.grows == Grows::Height ? Rect{0, 0, w, s}
                                                  : ProportionalRect(w, h, s);
        return Anchored(size, kind.anchor, w, h);
    };
    Rect shown = r.reverse ? Bounds(w, h) : Rect{};
    ErrorCode error = kOk;
    ErrorCode e = RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t s = std::clamp(r.reverse ? full - (k + 1) * step : (k + 1) * step, 0, full);
        const bool done = r.reverse ? s == 0 : s == full;
        const Rect next = s > 0 ? rectFor(s) : Rect{};
        if (!restore) {
            error = ScaleInto(r.newPicture, Bounds(w, h), work.get(), next);
            f.Copy(work.get(), next.x, next.y, next.x, next.y, next.width, next.height);
            return done || error != kOk;
        }
        // The old picture under both rectangles, then the picture on it.
        const Rect area = Union(shown, next);
        BltBitMap(r.oldPicture, r.x + area.x - r.oldX, r.y + area.y - r.oldY, work.get(), area.x, area.y,
                  area.width, area.height);
        error = DrawScaled(r, work.get(), next);
        f.Copy(work.get(), area.x, area.y, area.x, area.y, area.width, area.height);
        shown = next;
        return done || error != kOk;
    });
    return error ? error : e;
}

}  // namespace kal::fx
