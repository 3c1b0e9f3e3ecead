// Whole pictures scaled: ZOOMIN and ZOOMOUT (the old picture shrinks away
// or is zoomed into, then the new one grows), CRUSH (the new picture
// squeezes the old one), the flip coins (the old picture flattens to a
// line, the new one opens from it) and the turn downs (each half folds
// over). Each frame scales into a work bitmap of the picture's size.
#include <algorithm>

#include "imaging/blit.h"
#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_scaling.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

uint32_t ParameterColour(const TransitionRequest& r) {
    return r.parameter == kRandomParameter ? 0 : static_cast<uint32_t>(r.parameter) & 0xFFFFFF;
}

// The old picture's rectangle relative to the object, in the snapshot.
Rect InOld(const TransitionRequest& r, const Rect& rel) { return Offset(rel, r.x - r.oldX, r.y - r.oldY); }

// What the scaling routines share: the work bitmap, the error of a
// scaling, and the steps into the window.
class Squeeze {
public:
    explicit Squeeze(TransitionRequest& r) : r_(r), work_(AllocBitmap(r.width, r.height)) {}
    bool Ready() const { return work_ != nullptr; }
    ErrorCode Error() const { return error_; }
    Rect Whole() const { return Bounds(r_.width, r_.height); }

    // The new or old picture's rectangle from scaled into to, and shown.
    void New(FxFrame& f, const Rect& from, const Rect& to) { Show(f, r_.newPicture, from, to); }
    void Old(FxFrame& f, const Rect& from, const Rect& to) { Show(f, r_.oldPicture, InOld(r_, from), to); }

private:
    void Show(FxFrame& f, const Bitmap* src, const Rect& from, const Rect& to) {
        if (to.Empty() || from.Empty() || error_) return;
        error_ = ScaleInto(src, from, work_.get(), to);
        f.Copy(work_.get(), to.x, to.y, to.x, to.y, to.width, to.height);
    }
    TransitionRequest& r_;
    BitmapHandle work_;
    ErrorCode error_ = kOk;
};

// A centred rectangle of the proportional size s (at least a pixel).
Rect Centred(int32_t w, int32_t h, int32_t s) {
    Rect size = ProportionalRect(w, h, std::max(s, 1));
    return Anchored(size, Anchor{Align::Centre, Align::Centre}, w, h);
}

ErrorCode Finish(const Squeeze& sq, ErrorCode e) { return sq.Error() ? sq.Error() : e; }

}  // namespace

ErrorCode RunZoomInOut(TransitionRequest& r) {
    Squeeze sq(r);
    if (!sq.Ready()) return kErrOutOfMemory;
    const int32_t w = r.width, h = r.height, longer = std::max(w, h), least = longer / 8;
    const int32_t step = EffectStep(r.speed, longer, 60, 120, 30);
    const int32_t shrink = FramesFor(longer - least, step);
    const uint32_t colour = ParameterColour(r);
    const bool in = r.effect == ZoomIn;
    Rect shown = sq.Whole();
    ErrorCode e = RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (k < shrink) {
            const int32_t s = std::max(longer - (k + 1) * step, least);
            if (in) {
                // The old picture shrinks towards the centre over the colour.
                const Rect next = s > 0 ? Centred(w, h, s) : Rect{};
                ForEachBandBetween(shown, next, [&](const Rect& b) { f.Fill(b.x, b.y, b.width, b.height, colour); });
                sq.Old(f, sq.Whole(), next);
                shown = next;
            } else {
                // A shrinking centred part of the old picture fills the window.
                sq.Old(f, Centred(w, h, s), sq.Whole());
            }
            return false;
        }
        const int32_t s = std::min(least + (k - shrink) * step, longer);
        if (s >= longer) {
            f.AllNew();
            return true;
        }
        if (in) sq.New(f, sq.Whole(), s > 0 ? Centred(w, h, s) : Rect{});
        else sq.New(f, Centred(w, h, s), sq.Whole());
        return false;
    });
    return Finish(sq, e);
}

ErrorCode RunCrush(TransitionRequest& r) {
    Squeeze sq(r);
    if (!sq.Ready()) return kErrOutOfMemory;
    const bool alongX = r.effect == CrushLeft || r.effect == CrushRight;
    const bool fromStart = r.effect == CrushLeft || r.effect == CrushTop;
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t step = EffectStep(r.speed, size, 60, 120, 30);
    ErrorCode e = RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t n = std::min((k + 1) * step, size);
        const int32_t newAt = fromStart ? 0 : size - n, oldAt = fromStart ? n : 0;
        sq.New(f, sq.Whole(), AxisRect(alongX, newAt, newAt + n, 0, across));
        sq.Old(f, sq.Whole(), AxisRect(alongX, oldAt, oldAt + size - n, 0, across));
        return n >= size;
    });
    return Finish(sq, e);
}

ErrorCode RunFlipCoin(TransitionRequest& r) {
    Squeeze sq(r);
    if (!sq.Ready()) return kErrOutOfMemory;
    // VFLIPCOIN and VLOWFLIPCOIN flatten the height, the others the width;
    // the LOW ones stand on the bottom (right) edge.
    const bool alongX = r.effect == HFlipCoin || r.effect == HLowFlipCoin;
    const bool low = r.effect == VLowFlipCoin || r.effect == HLowFlipCoin;
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t step = EffectStep(r.speed, size, 60, 120, 30);
    const int32_t shrink = FramesFor(size - 1, step);
    const uint32_t colour = ParameterColour(r);
    auto rectFor = [&](int32_t s) {
        const int32_t at = low ? size - s : (size - s) / 2;
        return AxisRect(alongX, at, at + s, 0, across);
    };
    Rect shown = sq.Whole();
    ErrorCode e = RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (k < shrink) {
            const Rect next = rectFor(std::max(size - (k + 1) * step, 1));
            ForEachBandBetween(shown, next, [&](const Rect& b) { f.Fill(b.x, b.y, b.width, b.height, colour); });
            sq.Old(f, sq.Whole(), next);
            shown = next;
            return false;
        }
        const int32_t s = std::min(1 + (k - shrink) * step, size);
        if (s >= size) {
            f.AllNew();
            return true;
        }
        sq.New(f, sq.Whole(), rectFor(s));
        return false;
    });
    return Finish(sq, e);
}

ErrorCode RunTurnDown(TransitionRequest& r) {
    Squeeze sq(r);
    if (!sq.Ready()) return kErrOutOfMemory;
    const bool alongX = r.effect == TurnDownLeft || r.effect == TurnDownRight;
    const bool nearStart = r.effect == TurnDownTop || r.effect == TurnDownLeft;
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t half = size / 2;
    const int32_t step = EffectStep(r.speed, size, 60, 120, 30);
    // The half next to the named edge folds first, then the other one.
    const int32_t nearFrom = nearStart ? 0 : half, nearTo = nearStart ? half : size;
    const int32_t farFrom = nearStart ? half : 0, farTo = nearStart ? size : half;
    const int32_t first = FramesFor(nearTo - nearFrom, step), second = FramesFor(farTo - farFrom, step);
    auto lines = [&](int32_t a0, int32_t a1) { return AxisRect(alongX, a0, a1, 0, across); };
    ErrorCode e = RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (k < first) {
            // The new half grows from the edge, the old half is squeezed beside it.
            const int32_t n = std::min((k + 1) * step, nearTo - nearFrom);
            const Rect source = lines(nearFrom, nearTo);
            if (nearStart) {
                sq.New(f, source, lines(0, n));
                sq.Old(f, source, lines(n, half));
            } else {
                sq.New(f, source, lines(size - n, size));
                sq.Old(f, source, lines(half, size - n));
            }
            return false;
        }
        // The other new half grows from the middle line over the old one.
        const int32_t n = std::min((k - first + 1) * step, farTo - farFrom);
        if (k + 1 >= first + second) {
            f.AllNew();
            return true;
        }
        const Rect source = lines(farFrom, farTo);
        if (nearStart) sq.New(f, source, lines(half, half + n));
        else sq.New(f, source, lines(half - n, half));
        return false;
    });
    return Finish(sq, e);
}

}  // namespace kal::fx
