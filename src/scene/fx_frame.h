// The frame loop every effect routine runs, and the frame it draws into.
//
// RunFrames repeats: the abort check (the user asked to quit: stop at
// once, leaving the window as it is), one step of the effect, the frame
// wait (what is left of one refresh period), until the step that completed
// the picture. A step collects the rectangles it draws in an FxFrame; the
// frame draws them onto the window in one go when the step ends, so the
// window never shows half a frame and each frame reaches the window as one
// upload. Drawing is cut to the window and to the target picture's clip
// region.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"

namespace kal {

struct TransitionRequest;

class FxFrame {
public:
    explicit FxFrame(const TransitionRequest& request);

    // The w x h rectangle at (sx, sy) of src to (dx, dy), relative to the
    // object's position on the window; through mask or alpha (laid over the
    // source) when given.
    void Copy(const Bitmap* src, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h,
              const Mask* mask = nullptr, const AlphaChannel* alpha = nullptr);
    // The same rectangle of the new picture to its own place, through the
    // request's mask or alpha channel when it still has one.
    void New(int32_t sx, int32_t sy, int32_t w, int32_t h);
    // The whole new picture.
    void AllNew();
    // The rectangle at (sx, sy) of the new picture to (dx, dy): pictures
    // that move.
    void NewFrom(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h);
    // The old picture's pixels at (dx, dy) relative to the object, from
    // their own place or from (sx, sy) relative to the object.
    void Old(int32_t dx, int32_t dy, int32_t w, int32_t h) { OldFrom(dx, dy, dx, dy, w, h); }
    void OldFrom(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h);
    void Fill(int32_t dx, int32_t dy, int32_t w, int32_t h, uint32_t rgb);

    bool Empty() const { return ops_.empty(); }
    // Draws what was collected onto the window and starts an empty frame.
    // Returns the time spent drawing (nanoseconds).
    int64_t Flush(int32_t index, int64_t stepNanos);

    enum class OpKind { Copy, CopyMask, CopyAlpha, Fill };
    struct Op {
        OpKind kind;
        const Bitmap* src;
        const Mask* mask;
        const AlphaChannel* alpha;
        BlitRect r;  // destination in window coordinates
        uint32_t rgb;
    };

private:
    void Add(Op op, const Rect& srcBounds);
    static void DrawInBands(const std::vector<Op>& ops, int32_t first, int32_t last, Bitmap* window);

    const TransitionRequest& request_;
    Rect clip_;  // window coordinates
    std::vector<Op> ops_;
    int32_t firstRow_, lastRow_;
};

// Runs frames until step returns true (it drew the frame that completed
// the picture) or the abort check reports a quit (request.aborted is then
// set). Always kOk; a step reports failures through its own state.
// frame counts from 0. pauseMs >= 0 replaces the frame wait by a pause of
// that many milliseconds after each frame (the typewriter's).
using StepFn = std::function<bool(FxFrame& frame, int32_t index)>;
ErrorCode RunFrames(TransitionRequest& request, const StepFn& step, int32_t pauseMs = -1);

// Tests and the benchmark watch every frame an effect draws: the window's
// pixels (width x height, rows contiguous) after the frame, and the time
// the step and its drawing took. Null stops watching.
struct FrameReport {
    int32_t index = 0;
    const uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    int64_t computeNanos = 0;
};
using FrameObserver = void (*)(const FrameReport& report, void* context);
void SetFrameObserver(FrameObserver observer, void* context);
// Effects that draw through another engine (the scrolling ones) report a
// frame that has reached the window: counted in request.framesDrawn and
// shown to the observer with the time its step took.
void ReportDrawnFrame(TransitionRequest& request, int64_t computeNanos);

}  // namespace kal
