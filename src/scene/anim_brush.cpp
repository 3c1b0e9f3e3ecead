// Brushes made of anim frames: GetAnimFrame, LoadAnimFrame, and the frames
// ConvertToBrush and GetBrushLink copy.
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/anim.h"
#include "scene/anim_ops.h"

namespace kal {

namespace {

// Registers the frame as brush id (replacing one of that number).
ErrorCode RegisterFrameBrush(int32_t id, AnimFrame& frame, int32_t transparentColour) {
    if (FindBrush(id)) FreeBrushById(id);
    const Bitmap* b = frame.bitmap.get();
    if (ErrorCode e = RegisterBrush(id, b->width, b->height, nullptr, frame.bitmap.get(), transparentColour,
                                    frame.mask.get(), nullptr))
        return e;
    // Only after RegisterBrush has succeeded does the brush own the bitmap and mask; on an error
    // the handles keep them and free them with the frame.
    frame.bitmap.release();
    frame.mask.release();
    return kOk;
}

ErrorCode FindAnimFrame(int32_t id, int32_t frame, FrameGraphics* out) {
    Anim* a = FindAnim(id);
    if (!a) return NotFoundError(kErrAnimNotFound, id);
    AnimFrameView v;
    // Scripts count frames from 1, the view from 0. The pointers handed out still belong to the
    // anim, so they must be copied before its next frame is fetched.
    if (ErrorCode e = GetAnimFrameView(a, frame - 1, &v)) return e;
    *out = {v.bitmap, v.mask, nullptr, a->transparentColour};
    return kOk;
}

}  // namespace

ErrorCode BrushFromAnimFrame(int32_t brush, int32_t frame, int32_t anim) {
    Anim* a = FindAnim(anim);
    if (!a) return NotFoundError(kErrAnimNotFound, anim);
    if (frame < 1 || frame > a->frameCount) return kErrAnimFrameRange;
    // Refused before any frame is copied, because RegisterFrameBrush frees a brush that already
    // has this number.
    if (IsSelectedBrush(brush)) return kErrActiveBrush;
    AnimFrame f;
    if (ErrorCode e = CopyAnimFrame(a, frame - 1, &f)) return e;
    return RegisterFrameBrush(brush, f, a->transparentColour);
}

ErrorCode BrushFromAnimFile(int32_t brush, int32_t frame, const char* file, int32_t colour) {
    if (IsSelectedBrush(brush)) return kErrActiveBrush;
    AnimDecoderHandle d;
    if (ErrorCode e = OpenAnimDecoder(file, &d)) return e;
    // -1 asks for the last frame: with 12 frames it becomes 12, which is decoded as index 11.
    if (frame == -1) frame = d->frameCount;
    if (frame < 1 || frame > d->frameCount) return kErrAnimFrameRange;
    const uint32_t* pixels = DecodeAnimFrame(d.get(), frame - 1);
    if (!pixels) return kErrAnimFrame;
    AnimFrame f;
    // The pixels belong to the decoder, which lives until the return. Passing its size twice means
    // no scaling.
    if (ErrorCode e = MakeAnimFrame(pixels, d->width, d->height, d->width, d->height, colour, false, &f)) return e;
    return RegisterFrameBrush(brush, f, colour);
}

void InstallAnimFrameFinder() { SetFrameGraphicsFinder(4, FindAnimFrame); }

}  // namespace kal
