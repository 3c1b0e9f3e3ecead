// The scrolling transitions (SCROLLLEFT .. SCROLLNORTHWEST): the object is
// moved in from outside the picture (or, hiding, removing or undoing a
// layer, out to that same outside point) by the move-object engine,
// instead of being wiped. Background pictures and picture parts move as a
// temporary brush, then complete as their plain commands would.
#include <utility>

#include "display/display.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "format/settings_kinds.h"
#include "imaging/draw_target.h"
#include "imaging/position.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/layer.h"
#include "scene/layer_ops.h"
#include "scene/layer_stack.h"
#include "scene/move_path.h"
#include "scene/moveobject.h"
#include "scene/transition_steps.h"

namespace kal {

namespace {

// The brush number the pictures without a brush of their own move as.
constexpr int32_t kScrollBrushId = 12131213;

struct Point {
    int32_t x = 0, y = 0;
};

// The point outside the picture an effect moves from (or to), for an
// object at (x, y).
Point OutsidePoint(int32_t effect, int32_t x, int32_t y) {
    switch (effect) {
        case fx::ScrollLeft: return {kPosLeftOut, y};
        case fx::ScrollRight: return {kPosRightOut, y};
        case fx::ScrollTop: return {x, kPosTopOut};
        case fx::ScrollBottom: return {x, kPosBottomOut};
        case fx::ScrollNorthEast: return {kPosRightOut, kPosTopOut};
        case fx::ScrollSouthEast: return {kPosRightOut, kPosBottomOut};
        case fx::ScrollSouthWest: return {kPosLeftOut, kPosBottomOut};
        default: return {kPosLeftOut, kPosTopOut};  // SCROLLNORTHWEST
    }
}

// The move's speed: as the other effects take it, a speed the move engine
// has no step for (0, below SLOWSPEED) is one pixel per frame.
int32_t MoveSpeed(int32_t speed) { return MoveStepForSpeed(speed) == 0 ? 1 : speed; }

// The parameter is the move's motion type; RANDOMPARAMETER is a straight line.
int32_t Motion(int32_t parameter) { return parameter == kRandomParameter ? 0 : parameter; }

ErrorCode Move(TransitionRequest& r, int32_t type, int32_t id, Point from, Point to) {
    r.effectRan = true;
    return MoveObjectAlongPath(r.L, type, id, from.x, from.y, to.x, to.y, MoveSpeed(r.speed), -1,
                               Motion(r.parameter), [&r](int64_t stepNanos) { ReportDrawnFrame(r, stepNanos); });
}

// Whether a move of an object of w x h from `from` to `to` goes anywhere
// once its ends are cut to the picture.
bool Moves(Point from, Point to, int32_t w, int32_t h) {
    MoveEnds e{ResolveX(from.x, w, 0), ResolveY(from.y, h, 0), ResolveX(to.x, w, 0), ResolveY(to.y, h, 0)};
    e = ClampMoveEnds(e, w, h, Display.width, Display.height);
    return e.x1 != e.x2 || e.y1 != e.y2;
}

// The prepared picture moved in as the temporary brush; its layer (with
// layers on) and the brush go again afterwards.
ErrorCode MoveAsBrush(TransitionRequest& r) {
    if (FindBrush(kScrollBrushId))
        if (ErrorCode e = FreeBrushById(kScrollBrushId)) return e;
    PictureCopy copy;
    if (ErrorCode e = CopyPicture(r.newPicture, r.mask, r.alpha, &copy)) return e;
    if (ErrorCode e = RegisterBrush(kScrollBrushId, r.width, r.height, std::move(copy.bitmap), -1,
                                    std::move(copy.mask), std::move(copy.alpha)))
        return e;
    ErrorCode e = Move(r, kMoveBrush, kScrollBrushId, OutsidePoint(r.effect, r.x, r.y), Point{r.x, r.y});
    if (LayersEnabled() && FindLayerByObject(TargetPicture(), kObjectBrush, kScrollBrushId, 1) > 0)
        (void)DeleteLayerByObject(kObjectBrush, kScrollBrushId, 1, true);
    (void)FreeBrushById(kScrollBrushId);
    return e;
}

// Background pictures and their parts: prepared as for the other effects,
// moved in, then completed as the plain command. The completion brings the
// window up to date, also after a move that a quit request stopped.
ErrorCode ScrollPicture(TransitionRequest& r) {
    bool runEffect = true;
    if (ErrorCode e = PrepareByType(r, &runEffect)) return e;
    if (ErrorCode e = MoveAsBrush(r)) return e;
    r.aborted = true;
    return CompleteTransition(r);
}

// A brush or text object moves itself in. A move that goes nowhere (the
// object lies at the outside point) leaves it as the plain command does.
ErrorCode ScrollObject(TransitionRequest& r) {
    bool runEffect = true;
    if (ErrorCode e = PrepareByType(r, &runEffect)) return e;
    const Point from = OutsidePoint(r.effect, r.x, r.y), to{r.x, r.y};
    if (!Moves(from, to, r.width, r.height)) return CompleteTransition(r);
    return Move(r, r.type == TransitionKind::Brush ? kMoveBrush : kMoveTextObject, r.id, from, to);
}

// A layer shown moves in from outside; one hidden, removed or undone moves
// out to that point and then goes as the plain command has it go.
ErrorCode ScrollLayer(TransitionRequest& r) {
    if (!LayersEnabled()) return kErrLayersRequired;  // "This function requires enabled layers!"
    BGPic* pic = TargetPicture();
    r.layerIndex = r.id;
    if (r.type == TransitionKind::Undo) {
        r.layerIndex = FindLayerByObject(pic, r.undoType, r.id, r.undoOccurrence);
        if (r.layerIndex <= 0) return kErrObjectNotFound;  // "Requested object not found!"
    }
    Layer* l = FindLayer(pic, r.layerIndex);
    if (!l) return kErrLayerRange;  // "Specified layer is out of range!"
    const Point at{l->x, l->y}, outside = OutsidePoint(r.effect, l->x, l->y);
    const bool show = r.type == TransitionKind::Layer;
    if (show) {
        l->hidden = false;
        l->pending = false;
    }
    if (ErrorCode e = show ? Move(r, kMoveLayer, r.layerIndex, outside, at)
                           : Move(r, kMoveLayer, r.layerIndex, at, outside))
        return e;
    // The layer where the move left it (the move finds it by position),
    // its area brought up to date also when it went nowhere.
    r.layer = FindLayer(pic, r.layerIndex);
    return CompleteLayer(r);
}

}  // namespace

ErrorCode ScrollTransition(TransitionRequest& r) {
    r.targetWidth = Display.width;
    r.targetHeight = Display.height;
    switch (r.type) {
        case TransitionKind::BGPic:
        case TransitionKind::BGPicPart: return ScrollPicture(r);
        case TransitionKind::Brush:
        case TransitionKind::TextObject: return ScrollObject(r);
        default: return ScrollLayer(r);
    }
}

}  // namespace kal
