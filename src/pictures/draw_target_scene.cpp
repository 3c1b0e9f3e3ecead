/*
 * Forwards requests from picture and drawing code to the layers, sprites and buttons through
 * function pointers that are installed at run time. When a pointer is null, its wrapper gives the
 * answer that fits a program without that piece, so callers need no test of their own. The release
 * of buttons is stored apart from the other links, so setting or clearing one leaves the other
 * alone.
 */
#include "pictures/draw_target_scene.h"

#include "commands/args.h"
#include "runtime/error_state.h"

namespace kal {

namespace {
PictureSceneLinks g_links;
PictureButtonsRelease g_releaseButtons = nullptr;
}  // namespace

void SetPictureButtonsRelease(PictureButtonsRelease release) { g_releaseButtons = release; }

// Replaces the whole table: a link left null in the new one is gone, even if it was set before.
void SetPictureSceneLinks(const PictureSceneLinks* links) { g_links = links ? *links : PictureSceneLinks{}; }
const PictureSceneLinks& CurrentPictureSceneLinks() { return g_links; }

ErrorCode DetachLayers(int32_t type, int32_t id) { return g_links.detachLayers ? g_links.detachLayers(type, id) : kOk; }

ErrorCode AddLayer(const LayerRequest& request) {
    // Layers are never enabled without their library, so nothing asks.
    return g_links.addLayer ? g_links.addLayer(request) : kErrLayersRequired;  // "This function requires enabled layers!"
}

void UndoLayer(int32_t type, int32_t id, bool refresh) {
    if (g_links.undoLayer) g_links.undoLayer(type, id, refresh);
}

void SetLayersEnabled(bool on) {
    if (g_links.setLayersEnabled) g_links.setLayersEnabled(on);
}

void ReleasePictureScene(BGPic* pic) {
    if (g_releaseButtons) g_releaseButtons(pic);
    if (g_links.releasePictureScene) g_links.releasePictureScene(pic);
}

void MarkLayersNotPending(BGPic* pic) {
    if (g_links.markLayersNotPending) g_links.markLayersNotPending(pic);
}

void DropSprites(BGPic* pic) {
    if (g_links.dropSprites) g_links.dropSprites(pic);
}

void FreeAllLayers(BGPic* pic) {
    if (g_links.freeAllLayers) g_links.freeAllLayers(pic);
}

// A null picture counts as having no layers and never reaches the link.
int32_t CountLayers(const BGPic* pic) { return g_links.countLayers && pic ? g_links.countLayers(pic) : 0; }

int32_t ResolveLayerArg(ScriptState* L, int n) {
    if (g_links.resolveLayerArg) return g_links.resolveLayerArg(L, n);
    // A name such as "logo" gives 0, while the string "12" goes on to CheckInteger as a number, as
    // do arguments of other types.
    if (ArgType(L, n) == kTypeString && !IsNumberAt(L, n)) return 0;
    return CheckInteger(L, n);
}

ErrorCode GetLayerPicture(int32_t n, LayerPicture* out) {
    *out = LayerPicture{};
    if (g_links.layerPicture) return g_links.layerPicture(n, out);
    // Stores the layer number for the error report; out has already been cleared.
    SetErrorArgNumber(n);
    return kErrLayerRange;  // "Specified layer is out of range!"
}

bool ComposePicture(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h, Bitmap* dst, int32_t dx,
                    int32_t dy) {
    // On false dst is untouched, so the caller has to draw the picture itself.
    if (!g_links.composePicture) return false;
    g_links.composePicture(pic, x, y, w, h, dst, dx, dy);
    return true;
}

}  // namespace kal
