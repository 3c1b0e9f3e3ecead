/*
 * Keeps one process-wide set of target settings and one set of scene hooks, and answers each
 * wrapper query with false while its hook is null.
 */
#include "imaging/draw_target.h"

namespace kal {

namespace {
RenderTargetState g_renderTarget;
SceneHooks g_scene;
}  // namespace

RenderTargetState& CurrentRenderTarget() { return g_renderTarget; }

void SetSceneHooks(const SceneHooks* hooks) { g_scene = hooks ? *hooks : SceneHooks{}; }
const SceneHooks& CurrentSceneHooks() { return g_scene; }

// Clears *out before asking the hook, so without one the caller gets zero sizes and no clip.
bool GetTargetPicture(TargetPictureView* out) {
    *out = TargetPictureView{};
    return g_scene.targetPicture && g_scene.targetPicture(out);
}

bool SpritesIntersect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return g_scene.spritesIntersect && g_scene.spritesIntersect(x, y, w, h);
}

bool LayersEnabled() { return g_scene.layersEnabled && g_scene.layersEnabled(); }

}  // namespace kal
