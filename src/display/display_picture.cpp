/*
 * Forwards the display's requests for background pictures to a table of function pointers, kept as
 * a private copy. Each call checks its own entry, so a partly filled table works, and a missing
 * entry falls back to a plain default.
 */
#include "display/display_picture.h"

#include "runtime/attributes.h"
#include "runtime/error_state.h"

namespace kal {

namespace {
DisplayPictureHooks g_hooks;
}  // namespace

void SetDisplayPictureHooks(const DisplayPictureHooks* hooks) { g_hooks = hooks ? *hooks : DisplayPictureHooks{}; }

bool FindDisplayPicture(int32_t id, DisplayPicture* out) {
    *out = DisplayPicture{};
    // The result was cleared first, so after a miss it holds a null bitmap and zero size.
    return g_hooks.find && g_hooks.find(id, out);
}

ErrorCode CreateDisplayPicture(int32_t id, int32_t width, int32_t height, uint32_t colour) {
    if (g_hooks.createPlain) return g_hooks.createPlain(id, width, height, colour);
    return NotFoundError(kErrBGPicNotFound, id);
}

ErrorCode FinishDisplayPictures() { return g_hooks.finishPreloaded ? g_hooks.finishPreloaded() : kOk; }

ErrorCode ScaleDisplayPicture(int32_t id, int32_t width, int32_t height, int smooth) {
    if (g_hooks.scale) return g_hooks.scale(id, width, height, smooth);
    return NotFoundError(kErrBGPicNotFound, id);
}

void ResetTextCursorAndMargins(int32_t width) {
    if (g_hooks.resetTextSettings) {
        g_hooks.resetTextSettings(width);
        return;
    }
    // The right margin is the last column: 319 for width 320.
    SetAttributes(nullptr, {{kAttrTextCursorX, 0}, {kAttrTextCursorY, 0}, {kAttrTextLeftMargin, 0},
                            {kAttrTextRightMargin, width - 1}});
}

}  // namespace kal
