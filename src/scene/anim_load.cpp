// LoadAnim, and anims cut from brushes, copied and scaled.
#include <memory>
#include <new>
#include <utility>

#include "imaging/transform/fit_size.h"
#include "imaging/transform/scale.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "runtime/file_layer.h"
#include "runtime/progress.h"
#include "runtime/error_state.h"
#include "scene/anim.h"
#include "scene/anim_grid.h"
#include "scene/anim_ops.h"

namespace kal {

namespace {

// The object type number that DetachLayers takes for anims.
constexpr int32_t kObjectAnim = 4;

// Stored and shown size start out equal. ScaleAnim later changes only the shown one, so the stored
// size keeps matching what the decoder delivers. Returns null when memory runs out.
std::unique_ptr<Anim> NewAnim(int32_t id, int32_t width, int32_t height, int32_t frames, int32_t colour) {
    std::unique_ptr<Anim> a(new (std::nothrow) Anim);
    if (!a) return a;
    a->id = id;
    a->width = a->storedWidth = width;
    a->height = a->storedHeight = height;
    a->frameCount = frames;
    a->transparentColour = colour;
    return a;
}

// Counts pixels over all frames, in 64 bits: 100 frames of 640 x 480 are 30,720,000.
bool FitsInMemory(int64_t frames, int64_t width, int64_t height) {
    return frames * width * height <= kMaxAnimMemoryPixels;
}

// Every frame in order, as bitmaps with masks from the transparent colour.
ErrorCode DecodeAllFrames(Anim& a, AnimDecoder* d) {
    if (!FitsInMemory(a.frameCount, a.width, a.height)) return kErrOutOfMemory;
    // Ascending order lets the decoder continue from frame to frame without starting again. Its
    // pixels last only until the next call, so each frame is made into a bitmap at once.
    for (int32_t k = 0; k < a.frameCount; ++k) {
        const uint32_t* pixels = DecodeAnimFrame(d, k);
        if (!pixels) return kErrAnimFrame;
        AnimFrame f;
        if (ErrorCode e = MakeAnimFrame(pixels, a.width, a.height, a.width, a.height, a.transparentColour, false, &f))
            return e;
        a.frames.push_back(std::move(f));
    }
    return kOk;
}

}  // namespace

// An anim already under this id is freed before the file is opened, so a load that fails does not
// bring it back.
ErrorCode LoadAnimFile(int32_t id, const char* file, int32_t colour, bool fromDisk) {
    if (FindAnim(id)) FreeAnimById(id);
    ProgressBegin("Loading animation %s", FilePart(file));
    AnimDecoderHandle d;
    if (ErrorCode e = OpenAnimDecoder(file, &d)) return e;
    std::unique_ptr<Anim> a = NewAnim(id, d->width, d->height, d->frameCount, colour);
    if (!a) return kErrOutOfMemory;
    if (fromDisk) {
        a->fromDisk = true;
        // The anim takes over the decoder and decodes frames on demand. In the other branch the
        // decoder is destroyed on return, once all frames are in memory.
        a->decoder = std::move(d);
    } else if (ErrorCode e = DecodeAllFrames(*a, d.get())) {
        return e;
    }
    // Registering comes last: until then the unique_ptr frees the half-built anim on any error,
    // afterwards the registry owns it.
    RegisterAnim(a.release());
    ProgressDone();
    return kOk;
}

ErrorCode CreateAnimFromBrush(int32_t id, int32_t brush, int32_t width, int32_t height, int32_t frames,
                              int32_t framesPerRow, int32_t x, int32_t y) {
    const Brush* b = FindBrush(brush);
    if (!b) return NotFoundError(kErrBrushNotFound, brush);
    if (!b->bitmap) return kErrCannotLock;
    // This must come before CheckFrameGrid, which divides by perRow: with frames = 0 and
    // framesPerRow = 0 the divisor would be 0.
    if (frames <= 0 || width <= 0 || height <= 0) return kErrWrongUsage;
    FrameGrid grid{width, height, frames, framesPerRow, x, y};
    if (ErrorCode e = CheckFrameGrid(grid, b->width, b->height)) return e;
    // The old anim goes only after the brush and the grid have passed, so wrong arguments leave it
    // in place.
    if (FindAnim(id)) FreeAnimById(id);
    std::unique_ptr<Anim> a = NewAnim(id, width, height, frames, b->transparentColour);
    if (!a) return kErrOutOfMemory;
    a->frames.resize(static_cast<size_t>(frames));
    for (int32_t k = 0; k < frames; ++k) {
        Bitmap* bitmap = nullptr;
        Mask* mask = nullptr;
        AlphaChannel* alpha = nullptr;  // anims keep no alpha channel
        if (ErrorCode e = CutPicture(b->bitmap, b->mask, nullptr, GridCell(grid, k), &bitmap, &mask, &alpha)) return e;
        a->frames[k].bitmap.reset(bitmap);
        a->frames[k].mask.reset(mask);
    }
    RegisterAnim(a.release());
    return kOk;
}

ErrorCode CopyAnim(int32_t source, int32_t dest) {
    // The destination is freed before copying, so copying an anim onto itself would destroy the
    // source.
    if (source == dest) return kErrWrongUsage;
    Anim* s = FindAnim(source);
    if (!s) return NotFoundError(kErrAnimNotFound, source);
    // A from-disk anim has a decoder instead of stored frames, so there is nothing here to copy.
    if (s->fromDisk) return kErrWrongUsage;
    if (FindAnim(dest)) FreeAnimById(dest);
    std::unique_ptr<Anim> a = NewAnim(dest, s->width, s->height, s->frameCount, s->transparentColour);
    if (!a) return kErrOutOfMemory;
    a->frames.resize(s->frames.size());
    for (size_t k = 0; k < s->frames.size(); ++k)
        if (ErrorCode e = CopyAnimFrame(s, static_cast<int32_t>(k), &a->frames[k])) return e;
    RegisterAnim(a.release());
    return kOk;
}

ErrorCode ScaleAnim(int32_t id, int32_t width, int32_t height, bool smooth) {
    Anim* a = FindAnim(id);
    if (!a) return NotFoundError(kErrAnimNotFound, id);
    // Layers of an anim in memory show the anim's own bitmaps, so they must let go before the
    // frames are replaced below.
    if (ErrorCode e = DetachLayers(kObjectAnim, id)) return e;
    int32_t w = 0, h = 0;
    if (ErrorCode e = FitSize(a->width, a->height, width, height, &w, &h)) return e;
    if (w == a->width && h == a->height) return kOk;
    if (!a->fromDisk) {
        if (!FitsInMemory(a->frameCount, w, h)) return kErrOutOfMemory;
        // All frames first, so that running out of memory changes nothing.
        std::vector<AnimFrame> scaled(a->frames.size());
        // Scaling starts from the current frames, so losses add up: going from 320 to 160 and back
        // to 320 does not restore detail. A from-disk anim is scaled from its stored size instead.
        for (size_t k = 0; k < a->frames.size(); ++k) {
            ScaledPicture p;
            const AnimFrame& f = a->frames[k];
            if (ErrorCode e = ScaleBitmap(f.bitmap.get(), f.mask.get(), nullptr, 0, 0, nullptr, a->width, a->height, w, h,
                                          smooth, &p))
                return e;
            scaled[k].bitmap = std::move(p.bitmap);
            scaled[k].mask = std::move(p.mask);
        }
        a->frames = std::move(scaled);
    } else if (!FitsPictureLimit(w, h)) {
        return kErrOutOfMemory;
    }
    a->width = w;
    a->height = h;
    a->smooth = smooth;
    // The cached frame has the old size. Without this reset GetAnimFrameView would return it along
    // with the new width and height.
    a->scratch = AnimFrame{};
    a->scratchFrame = -1;
    return kOk;
}

}  // namespace kal
