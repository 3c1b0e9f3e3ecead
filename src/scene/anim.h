// Anims: numbered sequences of equally sized frames, loaded from IFF ANIM
// files (decoded into memory, or kept open and decoded frame by frame on
// demand: "from disk") or cut from a brush. The record, its registry and
// the operations the anim library and the other scene pieces (sprites,
// layers, moves) use.
//
// Script thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "runtime/error_codes.h"
#include "scene/anim_decoder.h"

namespace kal {

// The number PlayAnimDisk loads its file as.
inline constexpr int32_t kPlayAnimDiskId = 567890;
// The most pixels an anim held in memory may have in all its frames
// together; more is "Out of memory!" before anything is decoded.
inline constexpr int64_t kMaxAnimMemoryPixels = int64_t{1} << 28;

struct AnimFrame {
    BitmapHandle bitmap;
    MaskHandle mask;  // from the transparent colour, or none
};

struct Anim {
    Anim* next = nullptr;
    int32_t id = 0;
    int32_t width = 0, height = 0;  // the frame size now (after ScaleAnim)
    int32_t frameCount = 0;
    bool fromDisk = false;
    int32_t storedWidth = 0, storedHeight = 0;  // the file's frame size (from disk)
    bool smooth = false;                         // scale with smoothing
    int32_t transparentColour = -1;              // -1 = none
    AnimDecoderHandle decoder;                   // from disk
    std::vector<AnimFrame> frames;               // in memory
    // From disk: the frame decoded last (scaled, with its mask) and its number.
    AnimFrame scratch;
    int32_t scratchFrame = -1;
};

// The anim with that number, or null (callers report NotFoundError(kErrAnimNotFound, id)).
Anim* FindAnim(int32_t id);
// Appends the anim (freeing one with the same number first) and takes it over.
void RegisterAnim(Anim* anim);
// Detaches the layers that show it, then frees it; kErrAnimNotFound when missing.
ErrorCode FreeAnimById(int32_t id);
void FreeAllAnims();

// A frame as it is shown: valid until the next call for this anim or a
// change of it.
struct AnimFrameView {
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    int32_t width = 0, height = 0;
};
// Frame n (0-based) at the anim's current size: in-memory frames as they
// are; from-disk frames decoded (kErrAnimFrame when that fails), given a
// mask from the transparent colour and scaled to the current size.
// kErrAnimFrameRange for n outside the anim; kErrOutOfMemory.
ErrorCode GetAnimFrameView(Anim* anim, int32_t n, AnimFrameView* out);
// A copy of frame n (as GetAnimFrameView) that the caller owns.
ErrorCode CopyAnimFrame(Anim* anim, int32_t n, AnimFrame* out);

// The pixels of a decoded frame turned into a frame of w x h (scaled
// when the decoder's size differs), with a mask from the colour (-1: none).
ErrorCode MakeAnimFrame(const uint32_t* pixels, int32_t storedW, int32_t storedH, int32_t w, int32_t h,
                        int32_t transparentColour, bool smooth, AnimFrame* out);

// ConvertToBrush and GetBrushLink of anim frames, and the anim frames
// layers show (SetUpAnims installs them).
void InstallAnimFrameFinder();
void InstallAnimLayerSource();

// An ANIM layer of the anim on top of the target picture at (x, y) showing
// frame (0-based); a from-disk anim's layer gets that frame decoded as its
// own. It does not draw. `added` (optional) receives the layer.
struct Layer;
ErrorCode AddAnimLayer(Anim* anim, int32_t x, int32_t y, int32_t frame, Layer** added = nullptr);

// The anim library's hooks to the others (the frames of anims for brushes
// and layers); safe to call more than once.
void SetUpAnims();

}  // namespace kal
