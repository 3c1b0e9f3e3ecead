// The display's hooks to the background pictures (display/display_picture.h).
#include "display/display_picture.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_select.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Hands out the picture's own pointers, not copies. Scaling replaces them and freeing can destroy
// them, so the display must look them up again afterwards.
bool FindShown(int32_t id, DisplayPicture* out) {
    const BGPic* pic = FindBGPic(id);
    if (!pic) return false;
    out->bitmap = pic->bitmap;
    out->mask = pic->mask;
    out->width = pic->width;
    out->height = pic->height;
    return true;
}

// Unlike the script's ScaleBGPic this accepts the displayed picture and takes final pixel sizes,
// without fitting an aspect ratio.
ErrorCode ScaleShown(int32_t id, int32_t width, int32_t height, int smooth) {
    BGPic* pic = FindBGPic(id);
    if (!pic) return NotFoundError(kErrBGPicNotFound, id);
    return ScaleBGPicTo(pic, width, height, smooth);
}

}  // namespace

void InstallDisplayPictureHooks() {
    DisplayPictureHooks hooks;
    hooks.find = FindShown;
    hooks.createPlain = CreatePlainBGPic;
    hooks.finishPreloaded = FinishPreloadedBGPics;
    hooks.scale = ScaleShown;
    hooks.resetTextSettings = ResetDisplayTextSettings;
    SetDisplayPictureHooks(&hooks);
}

}  // namespace kal
