// Links from pictures and drawing targets to the scene pieces that own
// layers, sprites and buttons. Each link is a function pointer that the
// owning library installs; a null link means the piece is absent and the
// step it stands for has nothing to do (no layers to detach, no sprites to
// drop, layers never enabled).
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

struct BGPic;
struct ScriptState;

// Object kinds that layers show.
enum LayerObjectType : int32_t {
    kObjectBGPic = 1,
    kObjectBrush = 3,
    kObjectBrushPart = 12,
    kObjectBGPicPart = 13,
};

// A layer to add to the target picture's stack.
struct LayerRequest {
    int32_t type = 0;
    int32_t id = 0;                 // -1: the layer shows privateGraphics
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t srcX = 0, srcY = 0;     // part layers
    Bitmap* privateGraphics = nullptr;  // taken over by the layer on success
    Mask* privateMask = nullptr;        // drawn shapes: taken over with the bitmap
    AlphaChannel* privateAlpha = nullptr;
    int32_t frame = 0, frameCount = 0;  // anim layers
};

// What a layer shows (GetBrushLink and ConvertToBrush of a layer).
struct LayerPicture {
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;
    int32_t width = 0, height = 0;
};

struct PictureSceneLinks {
    // Gives the layers that show the object a private copy before it changes.
    ErrorCode (*detachLayers)(int32_t type, int32_t id) = nullptr;
    ErrorCode (*addLayer)(const LayerRequest& request) = nullptr;
    // Removes the topmost layer of that type and object (0 for drawn
    // kinds) from the target picture, redrawing its rectangle when asked.
    void (*undoLayer)(int32_t type, int32_t id, bool refresh) = nullptr;
    void (*setLayersEnabled)(bool on) = nullptr;
    // Frees a picture's layers (with their buttons), its buttons and sprites.
    void (*releasePictureScene)(BGPic* pic) = nullptr;
    void (*markLayersNotPending)(BGPic* pic) = nullptr;
    // Drops the sprite instances shown on the picture without a refresh.
    void (*dropSprites)(BGPic* pic) = nullptr;
    // Composes the w x h rectangle at (x, y) of the picture with its
    // layers and sprites into dst at (dx, dy).
    void (*composePicture)(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h, Bitmap* dst,
                           int32_t dx, int32_t dy) = nullptr;
    // Deletes every layer of the picture (with their buttons), no refresh.
    void (*freeAllLayers)(BGPic* pic) = nullptr;
    // The number of layers in the picture's stack.
    int32_t (*countLayers)(const BGPic* pic) = nullptr;
    // A layer argument (a number, or a name looked up among the target
    // picture's layers: 0 when none has it) as its number.
    int32_t (*resolveLayerArg)(ScriptState* L, int n) = nullptr;
    // The graphics layer number n of the target picture shows; its error
    // (kErrLayerRange for no such layer) otherwise.
    ErrorCode (*layerPicture)(int32_t n, LayerPicture* out) = nullptr;
};

// Installs the links (copied); a null pointer removes them all.
void SetPictureSceneLinks(const PictureSceneLinks* links);
const PictureSceneLinks& CurrentPictureSceneLinks();

// The event library frees a picture's buttons with the picture (before
// its layers go, so no button is left on a freed layer); null: no buttons.
using PictureButtonsRelease = void (*)(BGPic* pic);
void SetPictureButtonsRelease(PictureButtonsRelease release);

// The links with their absent-piece defaults.
ErrorCode DetachLayers(int32_t type, int32_t id);
ErrorCode AddLayer(const LayerRequest& request);
void UndoLayer(int32_t type, int32_t id, bool refresh);
void SetLayersEnabled(bool on);
void ReleasePictureScene(BGPic* pic);
void MarkLayersNotPending(BGPic* pic);
void DropSprites(BGPic* pic);
void FreeAllLayers(BGPic* pic);
// 0 without the layers library.
int32_t CountLayers(const BGPic* pic);
// Without the layers library a name resolves to 0 and no layer exists.
int32_t ResolveLayerArg(ScriptState* L, int n);
ErrorCode GetLayerPicture(int32_t n, LayerPicture* out);
// False when there is nothing to compose with.
bool ComposePicture(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h, Bitmap* dst, int32_t dx,
                    int32_t dy);

}  // namespace kal
