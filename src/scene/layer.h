// The Layer record: one object shown on a picture, kept apart from the
// picture's pixels so that it can be hidden, moved, swapped, tinted, made
// translucent or removed at any time. A layer either refers to a numbered
// object (a brush, a BGPic, an anim, a text object) or holds private
// graphics of its own (drawn shapes and texts, a composed BGPic part, an
// anim frame decoded for it, or the copy it took when the object it showed
// changed: see DetachLayers in layer_detach.h).
//
// Private graphics are held through a PictureRef: layers that detached
// from the same object share one copy, which goes with the last of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "scene/object_type.h"

namespace kal {

// A bitmap with its mask or alpha channel (at most one), owned by every
// PictureRef that refers to it; freed with the last of them.
class PictureRef {
public:
    PictureRef() = default;
    // Takes the records over; empty, with the handles left as they were,
    // when there is no bitmap or memory for the shared record runs out.
    static PictureRef Take(BitmapHandle& bitmap, MaskHandle& mask, AlphaChannelHandle& alpha);
    static PictureRef Take(BitmapHandle&& bitmap, MaskHandle&& mask, AlphaChannelHandle&& alpha) {
        return Take(bitmap, mask, alpha);
    }
    PictureRef(const PictureRef& other);
    PictureRef(PictureRef&& other) noexcept : shared_(other.shared_) { other.shared_ = nullptr; }
    PictureRef& operator=(PictureRef other) noexcept {
        std::swap(shared_, other.shared_);
        return *this;
    }
    ~PictureRef();

    explicit operator bool() const { return shared_ != nullptr; }
    const Bitmap* bitmap() const { return shared_ ? shared_->bitmap.get() : nullptr; }
    const Mask* mask() const { return shared_ ? shared_->mask.get() : nullptr; }
    const AlphaChannel* alpha() const { return shared_ ? shared_->alpha.get() : nullptr; }
    // How many references the records have (0 when empty).
    int32_t Owners() const { return shared_ ? shared_->refs : 0; }
    bool SameAs(const PictureRef& other) const { return shared_ && shared_ == other.shared_; }
    // The only reference hands the records back and becomes empty; false
    // (nothing changed) when others share them.
    bool Release(BitmapHandle* bitmap, MaskHandle* mask, AlphaChannelHandle* alpha);

private:
    struct Shared {
        int32_t refs = 1;
        BitmapHandle bitmap;
        MaskHandle mask;
        AlphaChannelHandle alpha;
    };
    Shared* shared_ = nullptr;
};

struct Layer {
    int32_t x = 0, y = 0;  // top-left on the picture; may lie outside it
    int32_t width = 0, height = 0;
    ObjectType type = ObjectType::None;
    int32_t objectId = 0;  // the shown object; 0 for drawn kinds, -1 for a private BGPic part
    PictureRef own;        // private graphics, or the detached copy
    BitmapHandle tintCache;                            // tinted copy of the shown graphics
    std::unique_ptr<BitmapHandle[]> frameTintCache;   // anims showing their own frames: one per frame
    int32_t srcX = 0, srcY = 0;  // offset of the shown part (BRUSHPART, BGPICPART)
    bool hidden = false;
    bool pending = false;  // made under SelectBGPic on the displayed picture: not drawn until shown
    int32_t transparency = 0;  // 0 opaque .. 255; drawn with opacity 255 - transparency
    int32_t tintLevel = 0;     // 0 off .. 255
    uint32_t tintColour = 0;
    int32_t frame = 0, frameCount = 0;  // anims: current frame (0-based) and their number
    std::string name;
    bool detached = false;  // shows `own` instead of the object it was made from
    int32_t detachedWidth = 0, detachedHeight = 0;

    Rect Bounds() const { return Rect{x, y, width, height}; }
    // Drops the tinted copies (the tint or the shown frame changed).
    void DropTints() {
        tintCache.reset();
        frameTintCache.reset();
    }
};

}  // namespace kal
