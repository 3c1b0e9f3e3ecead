// MoveObjectAlongPath: an object stepped along its MovePath, one step per
// display frame. Sprites move as sprites; brushes, text objects, anims and
// layers as layers (switched on for the duration when they are off). The
// object is looked up again before every step, so one that goes away while
// it moves ends the move there.
#include "scene/moveobject.h"

#include <algorithm>
#include <chrono>

#include "imaging/draw_brush.h"
#include "imaging/position.h"
#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "platform/platform.h"
#include "platform/timing.h"
#include "runtime/error_state.h"
#include "scene/anim.h"
#include "scene/layer_graphics.h"
#include "scene/layer_ops.h"
#include "scene/layer_stack.h"
#include "scene/move_path.h"
#include "scene/sprite.h"
#include "scene/sprite_checks.h"
#include "scene/sprite_ops.h"
#include "text/text_objects.h"

namespace kal {

namespace {

struct Size {
    int32_t width = 0, height = 0;
};

// The object's size, or its "not found" code.
ErrorCode ObjectSize(int32_t type, int32_t id, Size* out) {
    switch (type) {
        case kMoveBrush: {
            const Brush* b = FindBrush(id);
            if (!b || !b->bitmap) return NotFoundError(kErrBrushNotFound, id);
            *out = {b->width, b->height};
            return kOk;
        }
        case kMoveTextObject: {
            const TextObject* t = FindTextObject(id);
            if (!t) return NotFoundError(kErrTextObjectNotFound, id);
            *out = {t->width, t->height};
            return kOk;
        }
        case kMoveAnim: {
            const Anim* a = FindAnim(id);
            if (!a) return NotFoundError(kErrAnimNotFound, id);
            *out = {a->width, a->height};
            return kOk;
        }
        case kMoveSprite: {
            const Sprite* s = FindSprite(id);
            if (!s) return NotFoundError(kErrSpriteNotFound, id);
            *out = {s->Width(), s->Height()};
            return kOk;
        }
        case kMoveLayer: {
            if (!LayersOn()) return kErrLayersRequired;  // "This function requires enabled layers!"
            const Layer* l = FindLayer(TargetPicture(), id);
            if (!l) return kErrLayerRange;  // "Specified layer is out of range!"
            *out = {l->width, l->height};
            return kOk;
        }
        default:
            return kErrWrongUsage;
    }
}

// Start and end with the position constants resolved (and, for layers,
// USELAYERPOSITION as the layer's own coordinate), cut to the picture.
MoveEnds ResolveEnds(int32_t type, int32_t id, MoveEnds e, const Size& s, const BGPic& pic) {
    if (type == kMoveLayer) {
        const Layer* l = FindLayer(&pic, id);
        for (int32_t* x : {&e.x1, &e.x2})
            if (*x == kUseLayerPosition) *x = l->x;
        for (int32_t* y : {&e.y1, &e.y2})
            if (*y == kUseLayerPosition) *y = l->y;
    }
    e = MoveEnds{ResolveX(e.x1, s.width, 0), ResolveY(e.y1, s.height, 0), ResolveX(e.x2, s.width, 0),
                 ResolveY(e.y2, s.height, 0)};
    return ClampMoveEnds(e, s.width, s.height, pic.width, pic.height);
}

ObjectType KindOf(int32_t type) {
    switch (type) {
        case kMoveBrush: return ObjectType::Brush;
        case kMoveAnim: return ObjectType::Anim;
        default: return ObjectType::TextObject;
    }
}

// What a move of a layer-borne object works on.
struct Mover {
    int32_t type = 0, id = 0;
    BGPic* pic = nullptr;
    Layer* layer = nullptr;
    bool layersWereOn = true;
    bool temporary = false;  // the layer was made for the move
};

// The layer still in the picture's stack (it may have gone meanwhile).
bool LayerPresent(const Mover& m) {
    const LayerStack* s = StackOf(m.pic);
    return m.layer && s && s->PositionOf(m.layer) != 0;
}

// The topmost layer of the object that still shows it, or a new one at
// the start.
ErrorCode FindOrAddLayer(Mover& m, int32_t x, int32_t y, const Size& size) {
    if (m.type == kMoveLayer) {
        m.layer = FindLayer(m.pic, m.id);
        return kOk;
    }
    if (const LayerStack* s = StackOf(m.pic)) {
        const auto& all = s->All();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->type == KindOf(m.type) && (*it)->objectId == m.id && !(*it)->detached) {
                m.layer = it->get();
                return kOk;
            }
    }
    m.temporary = true;
    if (m.type == kMoveAnim) return AddAnimLayer(FindAnim(m.id), x, y, 0, &m.layer);
    NewLayer l;
    l.type = KindOf(m.type);
    l.objectId = m.id;
    l.x = x;
    l.y = y;
    l.width = size.width;
    l.height = size.height;
    return AddLayer(l, &m.layer);
}

// Layers were off: they go off again, the object is painted where it
// stopped (onto the window and into the display background), and the layer
// made for the move goes without a refresh.
void FinishLayerMove(Mover& m) {
    if (m.layersWereOn) return;
    SetLayersOn(false);
    if (!m.temporary || !LayerPresent(m)) return;
    LayerGraphics g;
    const Rect r = m.layer->Bounds();
    if (GetLayerGraphics(*m.layer, &g) == kOk && g.bitmap)
        DrawBrush(g.bitmap, 0, 0, nullptr, r.x, r.y, r.width, r.height, g.width, g.height, m.pic->width,
                  m.pic->height, kDrawToBackground | kDrawLayerRefresh, g.mask, g.alpha);
    RemoveLayerAt(m.pic, StackOf(m.pic)->PositionOf(m.layer), true);
}

int64_t NanosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

// The frame that follows every delay + 1 steps (delay -1 and 0: every step).
bool FrameDue(int64_t step, int32_t delay) { return step > 1 && (step - 1) % (std::max(delay, 0) + 1) == 0; }

ErrorCode MoveLayerAlong(ScriptState* L, Mover& m, MovePath& path, const MoveEnds& e, const Size& size, int32_t delay,
                         const MoveFrameHook& onFrame) {
    m.layersWereOn = LayersOn();
    SetLayersOn(true);
    ErrorCode result = FindOrAddLayer(m, e.x1, e.y1, size);
    if (!result) MoveLayerTo(*m.layer, e.x1, e.y1);
    int64_t step = 0;
    int32_t x = 0, y = 0;
    auto frameStart = std::chrono::steady_clock::now();
    while (!result && path.Next(&x, &y)) {
        if (!LayerPresent(m)) break;
        if (m.layer->type == ObjectType::Anim && !m.layer->detached && FrameDue(++step, delay)) {
            result = StepAnimLayer(*m.layer, 0);
            if (result) break;
        }
        MoveLayerTo(*m.layer, x, y);
        if (onFrame) onFrame(NanosSince(frameStart));
        LimitFrame();
        frameStart = std::chrono::steady_clock::now();
        if (RunAbortCheck(L)) break;
    }
    FinishLayerMove(m);
    return result;
}

ErrorCode MoveSpriteAlong(ScriptState* L, int32_t id, MovePath& path, const MoveEnds& e, int32_t delay,
                          const MoveFrameHook& onFrame) {
    const SpriteInstance* inst = FindSpriteInstance(DisplayedBGPic(), id);
    int32_t frame = inst ? inst->frame : 1;
    if (ErrorCode err = DisplaySpriteAt(id, e.x1, e.y1, frame)) return err;
    int64_t step = 0;
    int32_t x = 0, y = 0;
    auto frameStart = std::chrono::steady_clock::now();
    while (path.Next(&x, &y)) {
        const Sprite* s = FindSprite(id);
        if (!s || !FindSpriteInstance(DisplayedBGPic(), id)) break;
        if (FrameDue(++step, delay)) frame = frame % s->FrameCount() + 1;
        if (ErrorCode err = DisplaySpriteAt(id, x, y, frame)) return err;
        if (onFrame) onFrame(NanosSince(frameStart));
        LimitFrame();
        frameStart = std::chrono::steady_clock::now();
        if (RunAbortCheck(L)) break;
    }
    return kOk;
}

}  // namespace

ErrorCode MoveObjectAlongPath(ScriptState* L, int32_t type, int32_t id, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t speed, int32_t delay, int32_t motion) {
    return MoveObjectAlongPath(L, type, id, x1, y1, x2, y2, speed, delay, motion, MoveFrameHook{});
}

ErrorCode MoveObjectAlongPath(ScriptState* L, int32_t type, int32_t id, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t speed, int32_t delay, int32_t motion, const MoveFrameHook& onFrame) {
    if (ErrorCode e = type == kMoveSprite ? CheckSpriteState() : CheckDisplayRenderState()) return e;
    const int32_t step = MoveStepForSpeed(speed);
    if (step == 0) return kErrWrongUsage;
    Size size;
    if (ErrorCode e = ObjectSize(type, id, &size)) return e;
    BGPic* pic = TargetPicture();
    if (!pic) return kErrCannotLock;
    const MoveEnds ends = ResolveEnds(type, id, MoveEnds{x1, y1, x2, y2}, size, *pic);
    if (ends.x1 == ends.x2 && ends.y1 == ends.y2) return kOk;
    MovePath path(MovePlan{ends, size.width, size.height, step, MotionTypeFromValue(motion), pic->height});
    if (type == kMoveSprite) return MoveSpriteAlong(L, id, path, ends, delay, onFrame);
    Mover m;
    m.type = type;
    m.id = id;
    m.pic = pic;
    return MoveLayerAlong(L, m, path, ends, size, delay, onFrame);
}

}  // namespace kal
