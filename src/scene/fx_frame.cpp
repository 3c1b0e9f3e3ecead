#include "scene/fx_frame.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "display/display.h"
#include "display/script_thread.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "platform/frame_handoff.h"
#include "platform/platform_state.h"
#include "platform/timing.h"
#include "scene/transition_request.h"

namespace kal {

namespace {

FrameObserver g_observer = nullptr;
void* g_observerContext = nullptr;

int64_t NanosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

// The part of the window drawing may reach: the window, cut to the target
// picture's clip region.
Rect DrawableArea() {
    Rect area = Bounds(Display.width, Display.height);
    TargetPictureView view;
    if (GetTargetPicture(&view) && view.clip)
        area = Intersect(area, Rect{view.clip->x, view.clip->y, view.clip->width, view.clip->height});
    return area;
}

// The abort check before each frame. While an effect draws, the window
// shows its frames: a repaint request is served by the main thread showing
// the last frame again, not by presenting the picture the effect replaces.
bool AbortRequested(ScriptState* L) {
    PaintPending = 0;
    return LineHook(L) != 0;
}

// Rows drawn together: a band of the window and of the sources stays in
// the cache while every operation draws its part of it.
constexpr int32_t kBandRows = 16;

void DrawOp(const FxFrame::Op& op, const BlitRect& r, Bitmap* window) {
    using Kind = FxFrame::OpKind;
    switch (op.kind) {
        case Kind::Copy: BltBitMap(op.src, r.srcX, r.srcY, window, r.dstX, r.dstY, r.w, r.h); break;
        case Kind::CopyMask: BltMask(op.src, r.srcX, r.srcY, window, r.dstX, r.dstY, r.w, r.h, op.mask); break;
        case Kind::CopyAlpha:
            BltAlphaBitmap(op.src, r.srcX, r.srcY, window, r.dstX, r.dstY, r.w, r.h, op.alpha);
            break;
        case Kind::Fill: FillRect(window, r.dstX, r.dstY, r.w, r.h, op.rgb); break;
    }
}

}  // namespace

// The operations in their order, band by band: each reads only its source,
// never the window, so the bands are independent. Narrow operations that
// run down the picture (columns, vertical blinds) would otherwise miss the
// cache on every row.
void FxFrame::DrawInBands(const std::vector<Op>& ops, int32_t first, int32_t last, Bitmap* window) {
    for (int32_t y0 = first; y0 <= last; y0 += kBandRows) {
        const int32_t y1 = std::min(last + 1, y0 + kBandRows);
        for (const Op& op : ops) {
            const int32_t top = std::max(y0, op.r.dstY), bottom = std::min(y1, op.r.dstY + op.r.h);
            if (top >= bottom) continue;
            BlitRect part = op.r;
            part.srcY += top - op.r.dstY;
            part.dstY = top;
            part.h = bottom - top;
            DrawOp(op, part, window);
        }
    }
}

FxFrame::FxFrame(const TransitionRequest& request)
    : request_(request), clip_(DrawableArea()), firstRow_(INT_MAX), lastRow_(-1) {}

void FxFrame::Add(Op op, const Rect& srcBounds) {
    // op.r holds the source corner and the destination relative to the object.
    op.r.dstX += request_.x;
    op.r.dstY += request_.y;
    if (!ClipBlitRect(op.r, srcBounds, clip_)) return;
    firstRow_ = std::min(firstRow_, op.r.dstY);
    lastRow_ = std::max(lastRow_, op.r.dstY + op.r.h - 1);
    ops_.push_back(op);
}

void FxFrame::Copy(const Bitmap* src, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h,
                   const Mask* mask, const AlphaChannel* alpha) {
    if (!src || w <= 0 || h <= 0) return;
    OpKind kind = alpha ? OpKind::CopyAlpha : (mask ? OpKind::CopyMask : OpKind::Copy);
    Rect bounds = Bounds(src->width, src->height);
    if (mask) bounds = Intersect(bounds, Bounds(mask->width, mask->height));
    if (alpha) bounds = Intersect(bounds, Bounds(alpha->width, alpha->height));
    Add(Op{kind, src, mask, alpha, BlitRect{sx, sy, w, h, dx, dy}, 0}, bounds);
}

void FxFrame::New(int32_t sx, int32_t sy, int32_t w, int32_t h) {
    Copy(request_.newPicture, sx, sy, sx, sy, w, h, request_.mask, request_.alpha);
}

void FxFrame::AllNew() { New(0, 0, request_.width, request_.height); }

void FxFrame::NewFrom(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
    Copy(request_.newPicture, sx, sy, dx, dy, w, h, request_.mask, request_.alpha);
}

void FxFrame::OldFrom(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
    const Bitmap* old = request_.oldPicture;
    if (!old) return;
    // The old picture's corner lies at (oldX, oldY) on the window.
    Copy(old, request_.x + sx - request_.oldX, request_.y + sy - request_.oldY, dx, dy, w, h);
}

void FxFrame::Fill(int32_t dx, int32_t dy, int32_t w, int32_t h, uint32_t rgb) {
    if (w <= 0 || h <= 0) return;
    // A fill has no source: its bounds are the rectangle itself.
    Add(Op{OpKind::Fill, nullptr, nullptr, nullptr, BlitRect{dx, dy, w, h, dx, dy}, rgb}, Rect{dx, dy, w, h});
}

int64_t FxFrame::Flush(int32_t index, int64_t stepNanos) {
    int64_t drawNanos = 0;
    const bool watched = g_observer != nullptr;
    if (!ops_.empty() || watched) {
        // A watched frame that draws nothing still reports the window.
        const int32_t first = ops_.empty() ? 0 : firstRow_, last = ops_.empty() ? 0 : lastRow_;
        EditFrame(Display.width, Display.height, first, last, [&](uint32_t* pixels, int width, int height) {
            const auto start = std::chrono::steady_clock::now();
            Bitmap window;
            window.width = width;
            window.height = height;
            window.pixels = reinterpret_cast<uint8_t*>(pixels);
            window.bytesPerRow = width * 4;
            DrawInBands(ops_, first, last, &window);
            drawNanos = NanosSince(start);
            if (watched) {
                FrameReport report{index, pixels, width, height, stepNanos + drawNanos};
                g_observer(report, g_observerContext);
            }
        });
    }
    ops_.clear();
    firstRow_ = INT_MAX;
    lastRow_ = -1;
    return drawNanos;
}

ErrorCode RunFrames(TransitionRequest& request, const StepFn& step, int32_t pauseMs) {
    for (int32_t index = 0;; ++index) {
        if (AbortRequested(request.L)) {
            request.aborted = true;
            return kOk;
        }
        FxFrame frame(request);
        const auto start = std::chrono::steady_clock::now();
        const bool done = step(frame, index);
        frame.Flush(index, NanosSince(start));
        ++request.framesDrawn;
        if (pauseMs < 0) {
            LimitFrame();
        } else {
            // A long pause still ends at once on a quit request.
            if (WaitMs(request.L, pauseMs)) {
                request.aborted = !done;
                return kOk;
            }
            MarkFrameBoundary();
        }
        if (done) return kOk;
    }
}

void ReportDrawnFrame(TransitionRequest& request, int64_t computeNanos) {
    const int32_t index = request.framesDrawn++;
    if (!g_observer) return;
    EditFrame(Display.width, Display.height, 0, 0, [&](uint32_t* pixels, int width, int height) {
        FrameReport report{index, pixels, width, height, computeNanos};
        g_observer(report, g_observerContext);
    });
}

void SetFrameObserver(FrameObserver observer, void* context) {
    g_observer = observer;
    g_observerContext = context;
}

}  // namespace kal
