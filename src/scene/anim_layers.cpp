// Anims shown as layers: the source through which layers find an anim's
// frames, and the layer PlayAnim and moves leave behind.
#include <utility>

#include "runtime/error_state.h"
#include "scene/anim.h"
#include "scene/layer_graphics.h"
#include "scene/layer_stack.h"

namespace kal {

namespace {

// The frames of an anim in memory. Layers of from-disk anims hold their
// frame themselves (DecodeFrame), so for those only the size is given.
bool FindFrame(int32_t id, int32_t frame, LayerGraphics* out) {
    Anim* a = FindAnim(id);
    if (!a) return false;
    *out = {nullptr, nullptr, nullptr, a->width, a->height};
    AnimFrameView v;
    if (!a->fromDisk && GetAnimFrameView(a, frame, &v) == kOk) *out = {v.bitmap, v.mask, nullptr, v.width, v.height};
    return true;
}

int32_t FrameCount(int32_t id) {
    const Anim* a = FindAnim(id);
    return a ? a->frameCount : 0;
}

// A layer of a from-disk anim holds the frame it shows; one of an anim in
// memory shows the anim's own frames, so it gets none.
ErrorCode DecodeFrame(int32_t id, int32_t frame, DecodedFrame* out) {
    Anim* a = FindAnim(id);
    if (!a) return NotFoundError(kErrAnimNotFound, id);
    if (!a->fromDisk) return kOk;
    AnimFrame f;
    if (ErrorCode e = CopyAnimFrame(a, frame, &f)) return e;
    out->bitmap = std::move(f.bitmap);
    out->mask = std::move(f.mask);
    return kOk;
}

}  // namespace

void InstallAnimLayerSource() {
    LayerObjectSource source;
    source.notFound = kErrAnimNotFound;
    source.find = FindFrame;
    source.frameCount = FrameCount;
    source.decodeFrame = DecodeFrame;
    SetLayerObjectSource(ObjectType::Anim, &source);
}

ErrorCode AddAnimLayer(Anim* a, int32_t x, int32_t y, int32_t frame, Layer** added) {
    NewLayer l;
    l.type = ObjectType::Anim;
    l.objectId = a->id;
    l.x = x;
    l.y = y;
    l.width = a->width;
    l.height = a->height;
    l.frame = frame;
    l.frameCount = a->frameCount;
    if (a->fromDisk) {
        AnimFrame f;
        if (ErrorCode e = CopyAnimFrame(a, frame, &f)) return e;
        l.bitmap = std::move(f.bitmap);
        l.mask = std::move(f.mask);
    }
    return AddLayer(l, added);
}

}  // namespace kal
