/*
 * Turns a script's layer argument into a layer number and holds the layers commands back in the
 * wrong render state; a name is looked up by walking the target picture's stack.
 */
#include "scene/layer_args.h"

#include <strings.h>

#include "commands/args.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/layer_stack.h"

namespace kal {

int32_t FindLayerByName(const BGPic* pic, const char* name) {
    const LayerStack* s = StackOf(pic);
    if (!s || !name) return 0;
    // Layer numbers start at 1, which leaves 0 free to mean no match; when two layers share a
    // name, the lower number wins.
    for (int32_t n = 1; n <= s->Count(); ++n) {
        const Layer* l = s->At(n);
        // Unnamed layers are skipped, so an empty name never matches one of them.
        if (!l->name.empty() && strcasecmp(l->name.c_str(), name) == 0) return n;
    }
    return 0;
}

int32_t ReadLayerArg(ScriptState* L, int n) {
    const int t = ArgType(L, n);
    if (t == kTypeNumber) return CheckInteger(L, n);
    if (t == kTypeString) return FindLayerByName(TargetPicture(), CheckString(L, n));
    SetErrorArgNumber(n);
    RaiseError(L, kErrStringOrNumberExpected);  // "String or number expected in argument %ld!"
}

ErrorCode CheckLayerCommandState(bool needLayers) {
    switch (RenderState()) {
        case kRenderSelectBrush: return kErrSelectBrushActive;
        case kRenderSelectMask: return kErrSelectMaskActive;
        case kRenderSelectAlphaChannel: return kErrSelectAlphaChannelActive;
        default: break;
    }
    if (needLayers && !LayersOn()) return kErrLayersRequired;  // "This function requires enabled layers!"
    return kOk;
}

}  // namespace kal
