/*
 * Carries out single layer operations on the target picture's stack and repaints the areas they
 * touch. Inserting looks up the object's size through its source, fills a NewLayer and gives it to
 * PutLayer; deleting by object first finds the number and then deletes by number. For a move, the
 * rectangle is taken before and after so that both places are drawn again. StepAnimLayer changes
 * only the layer and leaves drawing to its caller.
 */
#include "scene/layer_ops.h"

#include "imaging/draw_target.h"
#include "imaging/position.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/compose.h"
#include "scene/dirty_region.h"
#include "scene/layer_graphics.h"
#include "scene/layer_stack.h"

namespace kal {

namespace {

bool IsInsertableKind(int32_t type) {
    return type == ToNumber(ObjectType::Brush) || type == ToNumber(ObjectType::Anim) ||
           type == ToNumber(ObjectType::TextObject);
}

// The anim's frame 0 for a new layer: decoded now when the anim decodes
// its frames one at a time.
ErrorCode FirstAnimFrame(const LayerObjectSource& source, int32_t id, NewLayer* layer) {
    layer->frame = 0;
    // Without a frame counter the anim counts as one frame, so stepping to the next wraps to 0.
    layer->frameCount = source.frameCount ? source.frameCount(id) : 1;
    if (!source.decodeFrame) return kOk;
    DecodedFrame f;
    if (ErrorCode e = source.decodeFrame(id, 0, &f)) return e;
    // An empty result leaves the layer without private graphics; it then shows the anim's own
    // frames through find.
    layer->bitmap = std::move(f.bitmap);
    layer->mask = std::move(f.mask);
    return kOk;
}

void RefreshUnlessRecording(const Rect& r) {
    if (!RecordingOnly() && !r.Empty()) RefreshRect(TargetPicture(), r);
}

}  // namespace

bool RecordingOnly() { return RenderState() == kRenderSelectBGPic; }

void RefreshLayer(const Layer& layer) {
    if (!RecordingOnly()) RefreshRect(TargetPicture(), layer.Bounds());
}

// A 10 by 10 layer moved from (0, 0) to (5, 0) gives one area of 15 by 10; moved to (100, 0) it
// gives two of 10 by 10, not a strip of 110 by 10.
void AddMoveArea(DirtyRegion& region, const BGPic* pic, const Rect& before, const Rect& after) {
    if (!pic) return;
    if (Overlap(before, after)) {
        region.Add(BoundingBox(before, after), pic->width, pic->height);
        return;
    }
    region.Add(before, pic->width, pic->height);
    region.Add(after, pic->width, pic->height);
}

void MoveLayerTo(Layer& layer, int32_t x, int32_t y) {
    // Must be read before the position changes, or the old place would not be repainted.
    const Rect before = layer.Bounds();
    if (x != kUseLayerPosition) layer.x = x;
    if (y != kUseLayerPosition) layer.y = y;
    BGPic* pic = TargetPicture();
    DirtyRegion region;
    AddMoveArea(region, pic, before, layer.Bounds());
    RefreshRegion(pic, region);
}

ErrorCode InsertLayerAt(int32_t n, int32_t type, int32_t id, int32_t x, int32_t y, bool noRefresh, bool hidden,
                        Rect* rect) {
    if (rect) *rect = Rect{};
    if (n <= 0) return kErrLayerRange;  // "Specified layer is out of range!"
    if (!IsInsertableKind(type)) return kErrWrongUsage;
    const ObjectType kind = static_cast<ObjectType>(type);
    const LayerObjectSource* source = ObjectSourceFor(kind);
    LayerGraphics g;
    // ObjectSourceFor cannot give null here, because IsInsertableKind lets through only kinds that
    // have a slot.
    if (!source->find || !source->find(id, 0, &g)) return NotFoundError(source->notFound, id);
    NewLayer layer;
    layer.type = kind;
    layer.objectId = id;
    layer.width = g.width;
    layer.height = g.height;
    layer.x = ResolveX(x, g.width, 0);
    layer.y = ResolveY(y, g.height, 0);
    // Decoding comes before PutLayer, so a failed decode leaves the stack as it was.
    if (kind == ObjectType::Anim)
        if (ErrorCode e = FirstAnimFrame(*source, id, &layer)) return e;
    Layer* added = nullptr;
    if (ErrorCode e = PutLayer(TargetPicture(), n, std::move(layer), &added)) return e;
    if (hidden) {
        added->hidden = true;
        added->pending = false;
    }
    if (rect) *rect = added->Bounds();
    if (!hidden && !noRefresh) RefreshUnlessRecording(added->Bounds());
    return kOk;
}

ErrorCode DeleteLayerAt(int32_t n, bool noRefresh, Rect* deleted) {
    Rect r;
    if (deleted) *deleted = Rect{};
    if (!RemoveLayerAt(TargetPicture(), n, true, &r)) return kErrLayerRange;
    if (deleted) *deleted = r;
    // Runs after the removal, so the area is composed without the layer.
    if (!noRefresh) RefreshUnlessRecording(r);
    return kOk;
}

ErrorCode DeleteLayerByObject(int32_t type, int32_t id, int32_t occurrence, bool noRefresh, Rect* deleted) {
    if (deleted) *deleted = Rect{};
    const int32_t n = FindLayerByObject(TargetPicture(), type, id, occurrence);
    if (n == 0) return kOk;  // nothing of that kind on the stack
    return DeleteLayerAt(n, noRefresh, deleted);
}

// With 5 frames, wanted 0 goes from 4 to 0, -1 gives 4, 3 gives 2 and 6 gives -1.
int32_t NextFrameIndex(int32_t current, int32_t count, int32_t wanted) {
    if (wanted == 0) return current + 1 == count ? 0 : current + 1;
    if (wanted == -1) wanted = count;
    return wanted >= 1 && wanted <= count ? wanted - 1 : -1;
}

ErrorCode StepAnimLayer(Layer& l, int32_t wanted) {
    if (l.type != ObjectType::Anim) return kErrNotAnimLayer;  // "Specified layer is not an anim layer!"
    if (l.detached) return kErrWrongUsage;
    const int32_t next = NextFrameIndex(l.frame, l.frameCount, wanted);
    if (next < 0) return kErrAnimFrameRange;  // "Specified animation frame is out of range!"
    // A layer without private graphics needs only the new index, which GetLayerGraphics passes to
    // find.
    if (l.own) {
        const LayerObjectSource* source = ObjectSourceFor(ObjectType::Anim);
        if (!source->decodeFrame) return NotFoundError(source->notFound, l.objectId);
        DecodedFrame f;
        if (ErrorCode e = source->decodeFrame(l.objectId, next, &f)) return e;
        PictureRef frame = PictureRef::Take(std::move(f.bitmap), std::move(f.mask), nullptr);
        if (!frame) return kErrOutOfMemory;
        l.own = std::move(frame);
        l.DropTints();
    }
    // Set last, so that a failed decode leaves the layer on its old frame and picture.
    l.frame = next;
    return kOk;
}

}  // namespace kal
