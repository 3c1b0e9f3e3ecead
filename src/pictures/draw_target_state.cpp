/*
 * Keeps the single record of where drawing goes and answers questions about it by combining that
 * record with the render state and the display. The render state is read from
 * CurrentRenderTarget(), not from the record, so code that changes one must keep the other in
 * step. The two hooks pass the target's size, clip region and background on to scene code.
 */
#include "pictures/draw_target_state.h"

#include "display/display.h"

namespace kal {

namespace {

PictureTargets g_targets;

bool HookTargetPicture(TargetPictureView* out) {
    const BGPic* p = TargetPicture();
    if (!p) return false;
    out->width = p->width;
    out->height = p->height;
    out->clip = p->clipRegion;
    return true;
}

Bitmap* HookDisplayBackground() { return DisplayIsOpen() ? DisplayBackground() : nullptr; }

}  // namespace

PictureTargets& Targets() { return g_targets; }

bool DisplayIsOpen() { return Display.open; }
int32_t DisplayedBGPicId() { return Display.open ? Display.displayedBGPic : 0; }
BGPic* DisplayedBGPic() { return Display.open ? FindBGPic(Display.displayedBGPic) : nullptr; }
void SetDisplayedBGPicId(int32_t id) { Display.displayedBGPic = id; }

BGPic* TargetPicture() { return g_targets.targetPicture ? g_targets.targetPicture : DisplayedBGPic(); }

int32_t RenderState() { return CurrentRenderTarget().renderState; }

// The state decides, not the pointer: the display and a selected background picture give null
// whatever renderBitmap holds.
Bitmap* RenderTargetBitmap() {
    const int32_t s = RenderState();
    if (s == kRenderDisplay || s == kRenderSelectBGPic) return nullptr;
    return g_targets.renderBitmap;
}

bool BrushIsSelected() {
    const int32_t s = RenderState();
    if (s == kRenderSelectMask || s == kRenderSelectAlphaChannel) return true;
    // The double buffer can share this state with a selected brush, so only the flag tells them
    // apart.
    return s == kRenderSelectBrush && !g_targets.doubleBufferActive;
}

bool IsSelectedBrush(int32_t id) { return BrushIsSelected() && g_targets.selectedId == id; }

void InstallPictureTargetHooks() {
    SceneHooks hooks = CurrentSceneHooks();
    hooks.targetPicture = HookTargetPicture;
    hooks.displayBackground = HookDisplayBackground;
    SetSceneHooks(&hooks);
}

void ResetPictureTargets() {
    FreeBitmap(g_targets.front);
    FreeBitmap(g_targets.back);
    delete g_targets.substitute;
    // The record is overwritten only after its owned objects are freed; targetPicture and
    // renderBitmap are simply dropped.
    g_targets = PictureTargets{};
    CurrentRenderTarget() = RenderTargetState{};
    SetRepaintHandler(nullptr);
}

}  // namespace kal
