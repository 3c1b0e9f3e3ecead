// PlayAnim and PlayAnimDisk: an anim played in place on the displayed
// picture, one frame per display frame (or per delay), drawn onto the
// window and, with layers off, into the display background; with layers
// on the last frame stays as an anim layer.
#include <algorithm>

#include "imaging/blit.h"
#include "imaging/draw_brush.h"
#include "imaging/position.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/timing.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/anim.h"
#include "scene/anim_ops.h"
#include "scene/layer_stack.h"
#include "scene/sprite_checks.h"
#include "scene/sprite_compose.h"

namespace kal {

namespace {

// Where the anim is played and what lies under it.
struct Stage {
    int32_t x = 0, y = 0;      // the frame's top left on the picture
    Rect visible;              // the part of the frame on the picture
    BitmapHandle snapshot;     // what lies under it (transparent anims)
    BitmapHandle work;         // snapshot with the frame over it
};

// Draws the visible part of one frame.
void ShowFrame(const Anim& a, const AnimFrameView& f, Stage& s) {
    BGPic* pic = TargetPicture();
    if (!pic) return;
    const Rect& v = s.visible;
    const int32_t sx = v.x - s.x, sy = v.y - s.y;
    if (!s.work) {
        DrawBrush(f.bitmap, sx, sy, nullptr, v.x, v.y, v.width, v.height, a.width, a.height, pic->width, pic->height,
                  kDrawToBackground, nullptr, nullptr);
        return;
    }
    BltBitMap(s.snapshot.get(), 0, 0, s.work.get(), 0, 0, v.width, v.height);
    if (f.mask) BltMask(f.bitmap, sx, sy, s.work.get(), 0, 0, v.width, v.height, f.mask);
    else BltBitMap(f.bitmap, sx, sy, s.work.get(), 0, 0, v.width, v.height);
    DrawBrush(s.work.get(), 0, 0, nullptr, v.x, v.y, v.width, v.height, v.width, v.height, pic->width, pic->height,
              kDrawToBackground, nullptr, nullptr);
}

ErrorCode PrepareStage(Anim& a, int32_t x, int32_t y, Stage* s) {
    BGPic* pic = TargetPicture();
    if (!pic) return kErrCannotLock;
    s->x = ResolveX(x, a.width, 0);
    s->y = ResolveY(y, a.height, 0);
    s->visible = Intersect(Rect{s->x, s->y, a.width, a.height}, Bounds(pic->width, pic->height));
    if (s->visible.Empty()) return kErrWrongUsage;
    if (a.transparentColour == -1) return kOk;
    s->snapshot.reset(AllocBitmap(s->visible.width, s->visible.height));
    s->work.reset(AllocBitmap(s->visible.width, s->visible.height));
    if (!s->snapshot || !s->work) return kErrOutOfMemory;
    ComposeBelowSprites(pic, s->visible, s->snapshot.get(), 0, 0);
    return kOk;
}

// The rest of the delay (in 1/50 s) since the frame before was shown;
// true when a quit request ended the wait.
bool WaitDelay(ScriptState* L, int32_t delay, int64_t shownAt) {
    if (delay <= 0) return false;
    const int64_t due = shownAt + static_cast<int64_t>(delay) * 20000;
    const int64_t left = due - ClockMicros();
    if (left <= 0) return false;
    return WaitMs(L, static_cast<int>(std::min<int64_t>(left / 1000, INT32_MAX))) != 0;
}

ErrorCode PlayFrames(ScriptState* L, int32_t id, int32_t x, int32_t y, int32_t delay, int32_t times) {
    if (ErrorCode e = CheckDisplayRenderState()) return e;
    Anim* a = FindAnim(id);
    if (!a) return NotFoundError(kErrAnimNotFound, id);
    Stage stage;
    if (ErrorCode e = PrepareStage(*a, x, y, &stage)) return e;
    int32_t frame = 0, loop = 1;
    for (;;) {
        if (RunAbortCheck(L)) return kOk;  // the user quits: the anim ends where it is
        a = FindAnim(id);
        if (!a) return kOk;
        AnimFrameView view;
        if (ErrorCode e = GetAnimFrameView(a, frame, &view)) return e;
        ShowFrame(*a, view, stage);
        const int64_t shownAt = ClockMicros();
        if (WaitDelay(L, delay, shownAt)) return kOk;
        if (++frame == a->frameCount) {
            if (times != 0 && loop == times) break;
            frame = 0;
            ++loop;
        }
        LimitFrame();
    }
    if (!LayersOn()) return kOk;
    return AddAnimLayer(a, stage.x, stage.y, a->frameCount - 1);
}

}  // namespace

ErrorCode PlayAnim(ScriptState* L, int32_t id, int32_t x, int32_t y, int32_t delay, int32_t times) {
    return PlayFrames(L, id, x, y, delay, times);
}

ErrorCode PlayAnimDisk(ScriptState* L, const char* file, int32_t x, int32_t y, int32_t delay, int32_t colour,
                       int32_t times) {
    if (ErrorCode e = CheckDisplayRenderState()) return e;
    if (ErrorCode e = LoadAnimFile(kPlayAnimDiskId, file, colour, true)) return e;
    const ErrorCode e = PlayFrames(L, kPlayAnimDiskId, x, y, delay, times);
    if (FindAnim(kPlayAnimDiskId)) FreeAnimById(kPlayAnimDiskId);
    return e;
}

}  // namespace kal
