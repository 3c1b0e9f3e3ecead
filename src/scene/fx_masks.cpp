// The new picture revealed through a growing shape filled into a mask:
// CLOCKWIPE (a hand sweeping clockwise from 12 o'clock), SUN (an elliptic
// disc from the centre) and STAR (a five-pointed star from the centre).
#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/blit.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_polygon.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

// The revealed area, and what draws the new picture through it: the area
// itself, or (for a picture with a mask) the area cut to that mask.
class Reveal {
public:
    explicit Reveal(const TransitionRequest& r)
        : r_(r), area_(AllocMask(r.width, r.height, true)),
          cut_(r.mask || r.alpha ? AllocMask(r.width, r.height, true) : nullptr) {}
    bool Ready() const { return area_ && (cut_ || !(r_.mask || r_.alpha)); }
    Mask& Area() { return *area_; }

    // Shows the new picture through the area within rectangle t.
    void Show(FxFrame& f, const Rect& t) {
        if (t.Empty()) return;
        if (!cut_) {
            f.Copy(r_.newPicture, t.x, t.y, t.x, t.y, t.width, t.height, area_.get());
            return;
        }
        for (int32_t y = t.y; y < t.y + t.height; ++y)
            for (int32_t x = t.x; x < t.x + t.width; ++x)
                SetMaskBit(*cut_, x, y, MaskBit(*area_, x, y) && Visible(x, y));
        f.Copy(r_.newPicture, t.x, t.y, t.x, t.y, t.width, t.height, cut_.get());
    }

private:
    bool Visible(int32_t x, int32_t y) const {
        if (r_.mask) return MaskBit(*r_.mask, x, y);
        return r_.alpha->data[y * r_.alpha->bytesPerRow + x] != 0;
    }
    const TransitionRequest& r_;
    MaskHandle area_, cut_;
};

Rect Cover(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The end of CLOCKWIPE's hand after travelling t along the edges
// clockwise from the middle of the top edge.
Point HandEnd(double t, double w, double h) {
    const double half = w / 2;
    if (t <= half) return {half + t, 0};
    t -= half;
    if (t <= h) return {w, t};
    t -= h;
    if (t <= w) return {w - t, h};
    t -= w;
    if (t <= h) return {0, h - t};
    return {t - h, 0};
}

}  // namespace

ErrorCode RunClockWipe(TransitionRequest& r) {
    Reveal reveal(r);
    if (!reveal.Ready()) return kErrOutOfMemory;
    const double w = r.width, h = r.height;
    const Point centre{w / 2, h / 2};
    const int32_t step = FixedStep(r.speed, FixedSteps{10, 15, 5, 1, 30});
    const int32_t perimeter = 2 * (r.width + r.height);
    // Where the hand turns a corner.
    const double corners[4] = {w / 2, w / 2 + h, w / 2 + h + w, w / 2 + 2 * h + w};
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t t1 = std::min((k + 1) * step, perimeter);
        if (t1 >= perimeter) {
            f.AllNew();
            return true;
        }
        // The swept sector, cut at the corners into triangles.
        std::vector<double> cuts{static_cast<double>(k * step)};
        for (double c : corners)
            if (c > cuts.front() && c < t1) cuts.push_back(c);
        cuts.push_back(t1);
        Rect touched;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const std::vector<Point> triangle{centre, HandEnd(cuts[i], w, h), HandEnd(cuts[i + 1], w, h)};
            touched = Cover(touched, FillPolygon(reveal.Area(), triangle, 0.5));
        }
        reveal.Show(f, touched);
        return false;
    });
}

ErrorCode RunSun(TransitionRequest& r) {
    Reveal reveal(r);
    if (!reveal.Ready()) return kErrOutOfMemory;
    const int32_t w = r.width, h = r.height, longer = std::max(w, h);
    int32_t step = r.speed;
    if (r.speed == kNormalSpeed) step = longer / 12;
    else if (r.speed == kFastSpeed) step = longer / 6;
    else if (r.speed == kSlowSpeed) step = longer / 24;
    if (step < 1) step = longer / 12;
    step = ClampStep(step, 1, 100);
    const double aspect = static_cast<double>(std::min(w, h)) / longer;
    // 1024 x cos and sin of the whole degrees, truncated.
    int32_t cosines[361], sines[361];
    for (int a = 0; a <= 360; ++a) {
        cosines[a] = static_cast<int32_t>(1024 * std::cos(a * M_PI / 180));
        sines[a] = static_cast<int32_t>(1024 * std::sin(a * M_PI / 180));
    }
    const Mask& area = reveal.Area();
    auto cornersCovered = [&] {
        return MaskBit(area, 0, 0) && MaskBit(area, w - 1, 0) && MaskBit(area, 0, h - 1) && MaskBit(area, w - 1, h - 1);
    };
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t grown = (k + 1) * step;
        // A disc this far past the picture holds it whatever the rounding.
        if (grown >= 2 * (w + h) + 2) {
            f.AllNew();
            return true;
        }
        const int32_t other = std::max(3, static_cast<int32_t>(grown * aspect) + 1);
        int32_t dw = w >= h ? grown : other, dh = w >= h ? other : grown;
        dw += dw % 2 == 0;
        dh += dh % 2 == 0;
        const int32_t rx = dw / 2, ry = dh / 2, mx = (w - dw) / 2, my = (h - dh) / 2;
        std::vector<Point> outline;
        outline.reserve(361);
        for (int a = 0; a <= 360; ++a)
            outline.push_back({static_cast<double>(mx + rx + dw * cosines[a] / 2048),
                               static_cast<double>(my + ry + dh * sines[a] / 2048)});
        reveal.Show(f, FillPolygon(reveal.Area(), outline, 0));
        if (!cornersCovered()) return false;
        // The disc holds the picture now: its last frame shows all of it.
        f.AllNew();
        return true;
    });
}

ErrorCode RunStar(TransitionRequest& r) {
    Reveal reveal(r);
    if (!reveal.Ready()) return kErrOutOfMemory;
    const double w = r.width, h = r.height;
    const int32_t step = std::min(EffectStep(r.speed, std::max(r.width, r.height), 12, 6, 24), 100);
    // The star holds the circle inside its inner pentagon (radius
    // inner x cos 36 degrees): once that reaches the corners it covers all.
    const double reach = std::sqrt(w * w + h * h) / 2;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const double outer = (k + 1.0) * step, inner = outer / 2;
        if (inner * std::cos(M_PI / 5) >= reach) {
            f.AllNew();
            return true;
        }
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            const double angle = -M_PI / 2 + i * M_PI / 5, radius = i % 2 ? inner : outer;
            star.push_back({w / 2 + radius * std::cos(angle), h / 2 + radius * std::sin(angle)});
        }
        reveal.Show(f, FillPolygon(reveal.Area(), star, 0.5));
        return false;
    });
}

}  // namespace kal::fx
