/*
 * Connects the brush code to the display, the backfill, the preloader, the release stages and the
 * attribute bus by handing each of them functions to call. The Backfill functions adapt brush
 * loading, lookup, scaling and freeing to the signatures of BackfillBrushHooks, while CopyBrush
 * fits as it is. SetUpPictureLibraries installs everything in one pass and returns the first error
 * from the attribute handlers.
 */
#include "pictures/brush_library_setup.h"

#include "pictures/bgpic.h"
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/transform/brush_transform.h"
#include "display/backfill.h"
#include "display/display.h"
#include "runtime/attributes.h"
#include "runtime/release_stages.h"

namespace kal {

namespace {

// Only the transparent colour is set; the other options keep their defaults, so the whole picture
// is loaded without an alpha channel.
ErrorCode BackfillLoad(int id, const char* file, int transparentColour) {
    LoadBrushOptions o;
    o.transparency = transparentColour;
    return LoadBrushFile(id, file, o);
}

bool BackfillFind(int id, const Bitmap** bitmap, const Mask** mask) {
    const Brush* b = FindBrush(id);
    // A brush without a bitmap counts as not found, and the outputs are then left unset. On
    // success they point at pictures the brush still owns.
    if (!b || !b->bitmap) return false;
    *bitmap = b->bitmap;
    *mask = b->mask;
    return true;
}

ErrorCode BackfillScale(int id, int width, int height) {
    Brush* b = nullptr;
    if (ErrorCode e = CheckBrushModify(id, &b)) return e;
    BrushPicture p{b->bitmap, b->mask, b->alpha};
    if (ErrorCode e = ApplyScaleBrush(p, width, height, false)) return e;
    // Reached only when scaling succeeded. The size is taken from the resulting bitmap, so the
    // brush's fields agree with its picture.
    b->bitmap = p.bitmap;
    b->mask = p.mask;
    b->alpha = p.alpha;
    b->width = p.bitmap->width;
    b->height = p.bitmap->height;
    return kOk;
}

void BackfillRelease(int id) { FreeBrushById(id); }

bool g_finisherRegistered = false;

}  // namespace

ErrorCode SetUpPictureLibraries() {
    InstallPictureTargetHooks();
    InstallDisplayPictureHooks();
    // The double buffer and selections end with the brushes, also when the
    // script never made a brush.
    RegisterRelease(ReleaseStage::Brushes, ResetPictureTargets);
    // The setup may run more than once, and this flag keeps the finisher from being registered
    // again.
    if (!g_finisherRegistered) {
        g_finisherRegistered = true;
        RegisterPreloadFinisher(FinishPreloadedBrushes);
    }
    BackfillBrushHooks hooks;
    hooks.load = BackfillLoad;
    hooks.find = BackfillFind;
    hooks.copy = CopyBrush;
    hooks.scale = BackfillScale;
    hooks.release = BackfillRelease;
    SetBackfillBrushHooks(&hooks);
    if (ErrorCode e = RegisterAttributeSetter(MaskAlphaAttributeSetter)) return e;
    return RegisterAttributeGetter(MaskAlphaAttributeGetter);
}

}  // namespace kal
