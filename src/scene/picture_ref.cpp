/*
 * Lets several owners share one set of bitmap, mask and alpha channel by counting references; the
 * last owner to go deletes the set, and a sole owner can take the pictures back out.
 */
#include <new>

#include "scene/layer.h"

namespace kal {

PictureRef PictureRef::Take(BitmapHandle& bitmap, MaskHandle& mask, AlphaChannelHandle& alpha) {
    PictureRef ref;
    if (!bitmap) return ref;
    ref.shared_ = new (std::nothrow) Shared();
    // Nothing has been moved yet, so after a failed allocation the caller still holds its
    // pictures.
    if (!ref.shared_) return ref;
    ref.shared_->bitmap = std::move(bitmap);
    ref.shared_->mask = std::move(mask);
    ref.shared_->alpha = std::move(alpha);
    return ref;
}

PictureRef::PictureRef(const PictureRef& other) : shared_(other.shared_) {
    if (shared_) ++shared_->refs;
}

bool PictureRef::Release(BitmapHandle* bitmap, MaskHandle* mask, AlphaChannelHandle* alpha) {
    // Other owners still use the pictures, so nothing is handed out while the count is above 1.
    if (!shared_ || shared_->refs != 1) return false;
    *bitmap = std::move(shared_->bitmap);
    *mask = std::move(shared_->mask);
    *alpha = std::move(shared_->alpha);
    delete shared_;
    // Cleared so that the destructor does not touch the deleted block.
    shared_ = nullptr;
    return true;
}

PictureRef::~PictureRef() {
    if (shared_ && --shared_->refs == 0) delete shared_;
}

}  // namespace kal
