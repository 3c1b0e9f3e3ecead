/*
 * Stores layer changes under queue numbers and applies a whole queue in one go. AddMoveEntry only
 * appends; ApplyMoveQueue sends the entries through Direct, then Matching, then Added, each taking
 * what the one before left over. A Pass carries the target picture, the changed areas and the done
 * flags through all three. Applying does not empty a queue, so it can be applied again until
 * ClearMoveQueue drops it.
 */
#include "scene/move_queue.h"

#include <memory>
#include <new>
#include <vector>

#include "imaging/draw_target.h"
#include "imaging/position.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/compose.h"
#include "scene/dirty_region.h"
#include "scene/layer_graphics.h"
#include "scene/layer_ops.h"
#include "scene/layer_stack.h"

namespace kal {

namespace {

struct MoveQueue {
    int32_t number = 0;
    std::vector<MoveEntry> entries;
};

// In creation order.
std::vector<std::unique_ptr<MoveQueue>> g_queues;

// The pointer stays good while other queues are added, because g_queues holds pointers and not the
// queues themselves. Erasing the queue ends it.
MoveQueue* FindQueue(int32_t number) {
    for (const std::unique_ptr<MoveQueue>& q : g_queues)
        if (q->number == number) return q.get();
    return nullptr;
}

bool Is(const MoveEntry& e, ObjectType t) { return e.type == ToNumber(t); }

// One application of a queue: the picture, the areas to compose again and
// which entries are done.
struct Pass {
    BGPic* pic = nullptr;
    DirtyRegion region;
    std::vector<bool> done;

    void Dirty(const Rect& r) {
        // Without a picture there is no size to record against, so the area is skipped.
        if (pic) region.Add(r, pic->width, pic->height);
    }
    // A move of the layer to (x, y), position constants resolved with its
    // size; it becomes visible.
    void Move(Layer& l, int32_t x, int32_t y) {
        // Taken before the coordinates change: both the area left behind and the new one must be
        // composed again.
        const Rect before = l.Bounds();
        l.x = ResolveX(x, l.width, 0);
        l.y = ResolveY(y, l.height, 0);
        l.hidden = false;
        l.pending = false;
        AddMoveArea(region, pic, before, l.Bounds());
    }
};

ErrorCode LayerOf(const Pass& p, int32_t n, Layer** out) {
    *out = FindLayer(p.pic, n);
    return *out ? kOk : kErrLayerRange;  // "Specified layer is out of range!"
}

// An anim layer stepped to a frame; kErrWrongUsage for other layers and
// for detached ones.
ErrorCode Step(Layer& l, int32_t frame) {
    // Detached layers no longer follow their anim's frames, so they are refused as well.
    if (l.type != ObjectType::Anim || l.detached) return kErrWrongUsage;
    return StepAnimLayer(l, frame);
}

// Pass 1: entries that name their layer or action directly.
ErrorCode Direct(Pass& p, const MoveEntry& e, bool* done) {
    *done = true;
    Layer* l = nullptr;
    Rect r;
    switch (static_cast<ObjectType>(e.type)) {
        case ObjectType::Undo:
            // Undo reuses the fields: id is the object type and x its number. An omitted y was
            // stored as 0 and becomes 1 here, the default of the Undo command.
            if (ErrorCode err = DeleteLayerByObject(e.id, e.x, e.y == 0 ? 1 : e.y, true, &r)) return err;
            p.Dirty(r);
            return kOk;
        case ObjectType::Layer:
            if (ErrorCode err = LayerOf(p, e.id, &l)) return err;
            p.Move(*l, e.x, e.y);
            return kOk;
        case ObjectType::InsertBrush:
            if (ErrorCode err = InsertLayerAt(e.extra, ToNumber(ObjectType::Brush), e.id, e.x, e.y, true, false, &r))
                return err;
            p.Dirty(r);
            return kOk;
        case ObjectType::HideLayer:
            if (ErrorCode err = LayerOf(p, e.id, &l)) return err;
            // Hiding uncovers what lies beneath, so the layer's area is composed again.
            p.Dirty(l->Bounds());
            l->hidden = true;
            return kOk;
        case ObjectType::RemoveLayer:
            if (ErrorCode err = DeleteLayerAt(e.id, true, &r)) return err;
            p.Dirty(r);
            return kOk;
        case ObjectType::NextFrame2:
            if (ErrorCode err = LayerOf(p, e.id, &l)) return err;
            // Stepped before it is moved, so a refused step leaves the layer where it was.
            if (ErrorCode err = Step(*l, e.extra)) return err;
            p.Move(*l, e.x, e.y);
            return kOk;
        default:
            *done = false;
            return kOk;
    }
}

// Pass 2: an entry that names an object acts on the lowest layer showing it.
ErrorCode Matching(Pass& p, const MoveEntry& e, Layer& l, bool* done) {
    // Numbers count per type: brush 1 and text object 1 differ, so each case compares the type
    // too.
    const bool sameObject = l.objectId == e.id;
    if ((Is(e, ObjectType::Brush) || Is(e, ObjectType::TextObject)) && sameObject && ToNumber(l.type) == e.type) {
        p.Move(l, e.x, e.y);
    } else if (Is(e, ObjectType::HideBrush) && sameObject && l.type == ObjectType::Brush) {
        p.Dirty(l.Bounds());
        l.hidden = true;
    } else if (Is(e, ObjectType::NextFrame) && sameObject && l.type == ObjectType::Anim) {
        // A detached anim layer with this number ends the queue with an error; the search does not
        // go on to a higher layer.
        if (ErrorCode err = Step(l, e.extra)) return err;
        p.Move(l, e.x, e.y);
    } else {
        // No match is not an error: done stays false and the entry waits for the next layer or for
        // Added.
        return kOk;
    }
    *done = true;
    return kOk;
}

// Pass 3: objects not on the stack get a new layer on top.
ErrorCode Added(Pass& p, const MoveEntry& e) {
    int32_t type = e.type;
    // A HideBrush entry that matched no layer ends here as wrong usage, as does an unknown type.
    if (Is(e, ObjectType::NextFrame)) type = ToNumber(ObjectType::Anim);
    else if (!Is(e, ObjectType::Brush) && !Is(e, ObjectType::TextObject)) return kErrWrongUsage;
    Rect r;
    // One above the count is the top: with 3 layers the new one becomes number 4.
    if (ErrorCode err = InsertLayerAt(LayerCount(p.pic) + 1, type, e.id, e.x, e.y, true, false, &r)) return err;
    p.Dirty(r);
    return kOk;
}

ErrorCode RunPasses(Pass& p, const std::vector<MoveEntry>& entries) {
    const size_t n = entries.size();
    // Each entry sees the stack as earlier ones left it: after layer 2 is removed, an entry for
    // layer 3 gets the former layer 4.
    for (size_t i = 0; i < n; ++i) {
        bool done = false;
        if (ErrorCode e = Direct(p, entries[i], &done)) return e;
        p.done[i] = done;
    }
    // Layers form the outer loop, from the bottom up, so an entry takes its lowest match and is
    // then done. Two entries for one object both act on that same layer, and the later one wins.
    for (int32_t k = 1; k <= LayerCount(p.pic); ++k) {
        Layer* l = FindLayer(p.pic, k);
        for (size_t i = 0; i < n; ++i) {
            if (p.done[i]) continue;
            bool done = false;
            if (ErrorCode e = Matching(p, entries[i], *l, &done)) return e;
            if (done) p.done[i] = true;
        }
    }
    // Runs after matching is over, so two entries for an absent brush make two layers.
    for (size_t i = 0; i < n; ++i)
        if (!p.done[i])
            if (ErrorCode e = Added(p, entries[i])) return e;
    return kOk;
}

}  // namespace

ErrorCode AddMoveEntry(int32_t number, const MoveEntry& entry) {
    MoveQueue* q = FindQueue(number);
    try {
        if (!q) {
            // Held by a unique_ptr from the start, so it is freed if push_back throws.
            std::unique_ptr<MoveQueue> made(new MoveQueue());
            made->number = number;
            g_queues.push_back(std::move(made));
            q = g_queues.back().get();
        }
        // Tested before appending: entry 512 still fits, the next one is refused.
        if (static_cast<int32_t>(q->entries.size()) >= kMoveQueueLimit) return kErrInternalLimit;
        q->entries.push_back(entry);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    return kOk;
}

ErrorCode ClearMoveQueue(int32_t number) {
    for (auto it = g_queues.begin(); it != g_queues.end(); ++it) {
        if ((*it)->number != number) continue;
        // Erasing makes the iterator invalid, so the function returns at once. The number is
        // unknown again until AddMoveEntry reuses it.
        g_queues.erase(it);
        return kOk;
    }
    return NotFoundError(kErrMoveQueueNotFound, number);
}

ErrorCode ApplyMoveQueue(int32_t number) {
    const MoveQueue* q = FindQueue(number);
    if (!q) return NotFoundError(kErrMoveQueueNotFound, number);
    Pass p;
    p.pic = TargetPicture();
    try {
        // The flags get their full size before any layer changes, so running out of memory here
        // leaves the picture untouched.
        p.done.assign(q->entries.size(), false);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    // The error is kept, not returned at once, so that the refresh below still runs.
    const ErrorCode e = RunPasses(p, q->entries);
    // What changed is shown, also when an entry failed part way.
    if (RenderState() == kRenderDisplay) RefreshRegion(p.pic, p.region);
    return e;
}

int32_t MoveQueueLength(int32_t number) {
    const MoveQueue* q = FindQueue(number);
    return q ? static_cast<int32_t>(q->entries.size()) : -1;
}

void FreeAllMoveQueues() {
    g_queues.clear();
    // Clearing alone keeps the vector's capacity; this asks for that memory back too.
    g_queues.shrink_to_fit();
}

}  // namespace kal
