/*
 * Connects the layer code to the pictures, draw and display code through tables of function
 * pointers. InstallLayerLinks reads the current tables, fills in its own entries and writes them
 * back; RemoveLayerLinks clears the same entries. The small adapters in between translate
 * arguments and flags and pass ownership between raw pointers and handles. Drawing hooks work on
 * TargetPicture, while the repaint handler uses the displayed picture.
 */
#include "scene/layer_links.h"

#include "display/display.h"
#include "imaging/draw_target.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "scene/compose.h"
#include "scene/layer_args.h"
#include "scene/layer_detach.h"
#include "scene/layer_graphics.h"
#include "scene/layer_ops.h"
#include "scene/layer_stack.h"
#include "scene/move_queue.h"
#include "scene/sprite.h"

namespace kal {

namespace {

// Takes over the request's raw graphics on success, even when AddLayer adds nothing and frees them
// because a brush, mask or alpha channel is selected.
ErrorCode LinkAddLayer(const LayerRequest& r) {
    NewLayer l;
    l.type = static_cast<ObjectType>(r.type);
    l.objectId = r.id;
    l.x = r.x, l.y = r.y, l.width = r.width, l.height = r.height;
    l.srcX = r.srcX, l.srcY = r.srcY;
    l.frame = r.frame, l.frameCount = r.frameCount;
    l.bitmap.reset(r.privateGraphics);
    l.mask.reset(r.privateMask);
    l.alpha.reset(r.privateAlpha);
    const ErrorCode e = AddLayer(l);
    // PutLayer gives the records back to the handles when the insertion fails; without the release
    // their destructors would free what the caller still owns.
    if (e) {  // the caller keeps what it passed
        (void)l.bitmap.release();
        (void)l.mask.release();
        (void)l.alpha.release();
    }
    return e;
}

// Deletes the topmost layer with exactly this type and number; having none is no error. The
// refresh flag is inverted because DeleteLayerByObject takes noRefresh.
void LinkUndoLayer(int32_t type, int32_t id, bool refresh) { DeleteLayerByObject(type, id, 1, !refresh); }

// Passes false, so the button remover is not called for these layers, unlike in LinkFreeAllLayers.
void LinkReleasePicture(BGPic* pic) {
    FreeAllLayers(pic, false);
    DropSpriteInstances(pic);
}

void LinkMarkNotPending(BGPic* pic) {
    if (const LayerStack* s = StackOf(pic))
        for (const std::unique_ptr<Layer>& l : s->All()) l->pending = false;
}

void LinkCompose(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h, Bitmap* dst, int32_t dx, int32_t dy) {
    ComposeInto(pic, Rect{x, y, w, h}, dst, dx, dy);
}

void LinkFreeAllLayers(BGPic* pic) { FreeAllLayers(pic, true); }

ErrorCode LinkLayerPicture(int32_t n, LayerPicture* out) {
    const Layer* l = FindLayer(TargetPicture(), n);
    if (!l) return kErrLayerRange;  // "Specified layer is out of range!"
    LayerGraphics g;
    if (ErrorCode e = GetLayerGraphics(*l, &g)) return e;
    *out = LayerPicture{g.bitmap, g.mask, g.alpha, g.width, g.height};
    return kOk;
}

// The draw dispatcher composes into the buffer it was given before it asks
// for a redraw, so the buffer grows to the target picture first.
Bitmap* HookComposeBuffer() {
    // Without a target the buffer is returned at its current size; a failure to grow it gives
    // null.
    const BGPic* target = TargetPicture();
    if (target && !EnsureComposeBuffer(target->width, target->height)) return nullptr;
    return ComposeBuffer();
}

// Modes other than the two named clear both flags.
void HookRedrawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode) {
    RedrawOptions o;
    o.noSprites = mode == kRedrawNoSprites;
    o.spritesOnly = mode == kRedrawSpritesOnly;
    RedrawRect(TargetPicture(), x, y, w, h, o);
}

// The whole window again: composed when the picture has anything above its
// background.
void RepaintScene() {
    BGPic* pic = DisplayedBGPic();
    // The plain test of layers works because the stack is deleted with its last layer.
    if (pic && (pic->layers || pic->sprites)) {
        RefreshRect(pic, 0, 0, pic->width, pic->height);
        return;
    }
    PresentBitmap(DisplayBackground(), 0, 0, 0, 0, Display.width, Display.height);
}

// Keeps repeated installs from registering the release twice. Running the release clears it, so a
// later install registers again; RemoveLayerLinks leaves it set because the registration stays.
bool g_releaseRegistered = false;

void ReleaseAtShutdown() {
    FreeAllMoveQueues();
    FreeComposeBuffer();
    g_releaseRegistered = false;
}

}  // namespace

void InstallLayerLinks() {
    InstallBuiltInLayerSources();
    // Starts from the installed table, since a fresh one would wipe the entries that other scene
    // code set.
    PictureSceneLinks links = CurrentPictureSceneLinks();
    links.detachLayers = DetachObjectLayers;
    links.addLayer = LinkAddLayer;
    links.undoLayer = LinkUndoLayer;
    links.setLayersEnabled = SetLayersOn;
    links.releasePictureScene = LinkReleasePicture;
    links.markLayersNotPending = LinkMarkNotPending;
    links.composePicture = LinkCompose;
    links.freeAllLayers = LinkFreeAllLayers;
    links.countLayers = LayerCount;
    links.resolveLayerArg = ReadLayerArg;
    links.layerPicture = LinkLayerPicture;
    SetPictureSceneLinks(&links);

    SceneHooks hooks = CurrentSceneHooks();
    hooks.layersEnabled = LayersOn;
    hooks.composeBuffer = HookComposeBuffer;
    hooks.redrawRect = HookRedrawRect;
    SetSceneHooks(&hooks);

    SetSceneRepaintHandler(RepaintScene);
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::Layers, ReleaseAtShutdown);
    }
}

void RemoveLayerLinks() {
    PictureSceneLinks links = CurrentPictureSceneLinks();
    links.detachLayers = nullptr;
    links.addLayer = nullptr;
    links.undoLayer = nullptr;
    links.setLayersEnabled = nullptr;
    links.releasePictureScene = nullptr;
    links.markLayersNotPending = nullptr;
    links.composePicture = nullptr;
    links.freeAllLayers = nullptr;
    links.countLayers = nullptr;
    links.resolveLayerArg = nullptr;
    links.layerPicture = nullptr;
    SetPictureSceneLinks(&links);
    SceneHooks hooks = CurrentSceneHooks();
    hooks.layersEnabled = nullptr;
    hooks.composeBuffer = nullptr;
    hooks.redrawRect = nullptr;
    SetSceneHooks(&hooks);
    SetSceneRepaintHandler(nullptr);
    SetLayersOn(false);
}

}  // namespace kal
