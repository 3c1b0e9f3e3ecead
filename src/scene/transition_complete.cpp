// Completing a transition as the plain command would.
#include "display/display.h"
#include "imaging/blit.h"
#include "imaging/draw_brush.h"
#include "imaging/draw_target.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "platform/platform_state.h"
#include "scene/fx_effects.h"
#include "scene/transition_steps.h"
#include "text/text_display.h"

namespace kal {

namespace {

// The effect did not bring the whole picture in: the window is behind.
bool EffectCut(const TransitionRequest& r) { return r.effectRan && (r.aborted || r.framesDrawn == 0); }

// The picture becomes the target and the displayed picture.
ErrorCode CompleteBGPic(TransitionRequest& r) {
    BGPic* pic = FindBGPic(r.id);
    if (!pic || !pic->bitmap) return kOk;  // gone meanwhile: nothing to show
    const bool resized = Display.width != pic->width || Display.height != pic->height;
    if (resized) {
        // The window changed size during the effect: the picture is shown
        // at its own size first, then follows the window as on any resize.
        Bitmap* bg = AllocBitmap(pic->width, pic->height);
        if (!bg) return kErrOutOfMemory;
        FreeBitmap(Display.background);
        Display.background = bg;
        Display.width = pic->width;
        Display.height = pic->height;
    }
    BltBitMap(pic->bitmap, 0, 0, Display.background, 0, 0, pic->width, pic->height);
    Targets().targetPicture = nullptr;
    CurrentRenderTarget().renderState = kRenderDisplay;
    SetDisplayedBGPicId(r.id);
    ResetDisplayTextSettings(pic->width);
    // A formerly displayed picture that the script freed goes now.
    if (r.id != kReservedBGPicId && FindBGPic(kReservedBGPicId)) FreeBGPicById(kReservedBGPicId);
    if (resized) return ResizeDisplay(r.L, Geometry.clientWidth, Geometry.clientHeight, false, 0);
    // A stopped effect leaves the window behind its picture.
    if (EffectCut(r)) RepaintDisplay();
    return kOk;
}

// Without layers the object ends drawn onto the window and the display
// background, as the plain command draws it.
void DrawObject(const TransitionRequest& r) {
    DrawBrush(r.newPicture, 0, 0, nullptr, r.x, r.y, r.width, r.height, r.width, r.height, Display.width,
              Display.height, kDrawToBackground, r.mask, r.alpha);
}

ErrorCode CompleteBrushlike(TransitionRequest& r) {
    if (!LayersEnabled()) {
        DrawObject(r);
        return kOk;
    }
    LayerRequest layer;
    layer.x = r.x;
    layer.y = r.y;
    layer.width = r.width;
    layer.height = r.height;
    if (r.type == TransitionKind::Brush) {
        layer.type = kObjectBrush;
        layer.id = r.id;
    } else if (r.type == TransitionKind::BGPicPart) {
        layer.type = kObjectBGPicPart;
        layer.id = r.withLayers ? -1 : r.id;
        layer.srcX = r.partX;
        layer.srcY = r.partY;
        // The composed part becomes the layer's own picture.
        if (r.withLayers) layer.privateGraphics = r.ownedNew.get();
    } else {
        layer.type = static_cast<int32_t>(TextLayerKind::TextObject);
        layer.id = r.id;
    }
    ErrorCode e = AddLayer(layer);
    if (!e && layer.privateGraphics) {
        (void)r.ownedNew.release();
    }
    // TYPEWRITER drew the characters over whatever lay under them.
    if (!e && (EffectCut(r) || (r.effectRan && r.effect == fx::Typewriter))) RepaintDisplay();
    return e;
}

}  // namespace

ErrorCode CompleteTransition(TransitionRequest& r) {
    switch (r.type) {
        case TransitionKind::BGPic: return CompleteBGPic(r);
        case TransitionKind::Brush:
        case TransitionKind::TextObject:
        case TransitionKind::BGPicPart: return CompleteBrushlike(r);
        default: return CompleteLayer(r);
    }
}

}  // namespace kal
