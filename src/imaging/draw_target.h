// What DrawBrush, ClipBlit and ResolveX/ResolveY need to know about the
// current drawing target, and the scene hooks that later pieces (drawing
// targets, layers, sprites, the display) fill in.
//
// RenderTargetState holds plain settings that the target selection code
// writes. SceneHooks are function pointers; a null pointer means the
// feature is absent: no target picture, no sprites, layers off, no display
// background, no compose buffer.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"

namespace kal {

// Render states (the target kinds).
enum RenderStateKind : int32_t {
    kRenderSelectBGPic = 1,
    kRenderSelectBrush = 3,
    kRenderDisplay = 19,
    kRenderSelectMask = 28,
    kRenderSelectAlphaChannel = 30,
};

// AlphaIntensity value meaning "copy the alpha values of what is drawn".
inline constexpr int32_t kVanillaCopy = -1;

struct RenderTargetState {
    int32_t renderState = kRenderDisplay;
    Mask* mask = nullptr;           // RenderTarget while SelectMask is active
    AlphaChannel* alpha = nullptr;  // RenderTarget while SelectAlphaChannel is active
    int32_t maskMode = 0;           // kMaskVisible / kMaskInvisible
    int32_t alphaIntensity = 128;   // kVanillaCopy or 0..255
};
// The process-wide settings (script thread only).
RenderTargetState& CurrentRenderTarget();

// The active clip region of the target picture.
struct ClipRegionView {
    int32_t x = 0, y = 0, width = 0, height = 0;
    const Mask* shape = nullptr;  // shaped regions: width x height bits, 1 = inside
};

// The target picture: size and active clip region (null = none).
struct TargetPictureView {
    int32_t width = 0;
    int32_t height = 0;
    const ClipRegionView* clip = nullptr;
};

// What RedrawRect composes.
enum RedrawMode : int32_t { kRedrawAll = 0, kRedrawNoSprites = 1, kRedrawSpritesOnly = 2 };

struct SceneHooks {
    // False when there is no target picture.
    bool (*targetPicture)(TargetPictureView* out) = nullptr;
    // True when the rectangle intersects a sprite of the target picture.
    bool (*spritesIntersect)(int32_t x, int32_t y, int32_t w, int32_t h) = nullptr;
    bool (*layersEnabled)() = nullptr;
    Bitmap* (*displayBackground)() = nullptr;
    Bitmap* (*composeBuffer)() = nullptr;
    // Composes the rectangle of the target picture into the compose buffer
    // at the same coordinates.
    void (*redrawRect)(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode) = nullptr;
};

// Installs the hooks (copied); a null pointer removes them all.
void SetSceneHooks(const SceneHooks* hooks);
const SceneHooks& CurrentSceneHooks();

// Convenience wrappers over the hooks with their absent-feature defaults.
bool GetTargetPicture(TargetPictureView* out);
bool SpritesIntersect(int32_t x, int32_t y, int32_t w, int32_t h);
bool LayersEnabled();

}  // namespace kal
