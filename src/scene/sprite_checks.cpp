/*
 * Decides whether a command may draw on the display now, from the current render target and, for
 * sprites, from the state of the layers.
 */
#include "scene/sprite_checks.h"

#include "imaging/draw_target.h"
#include "pictures/draw_target_state.h"

namespace kal {

ErrorCode CheckDisplayRenderState() {
    switch (RenderState()) {
        case kRenderSelectBGPic: return kErrSelectBGPicActive;
        case kRenderSelectBrush: return Targets().doubleBufferActive ? kErrEndDoubleBufferFirst : kErrSelectBrushActive;
        case kRenderSelectMask: return kErrSelectMaskActive;
        case kRenderSelectAlphaChannel: return kErrSelectAlphaChannelActive;
        default: return kOk;
    }
}

ErrorCode CheckSpriteState() {
    // The render target is tested first, so its error wins when layers are in the way too.
    if (ErrorCode e = CheckDisplayRenderState()) return e;
    const BGPic* pic = DisplayedBGPic();
    // A picture that holds layers blocks sprites even while layers are switched off.
    if (LayersEnabled() || (pic && pic->layers)) return kErrLayersMustBeOff;
    return kOk;
}

}  // namespace kal
