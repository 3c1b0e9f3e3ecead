/*
 * Answers attribute queries about one layer of the target picture: the handler resolves the script
 * argument to a layer number, LayerAttribute reads the value from the layer's record, and the
 * handler pushes it.
 */
#include "scene/layer_attributes.h"

#include "pictures/draw_target_state.h"
#include "scene/layer_args.h"
#include "scene/layer_stack.h"
#include "vm/api.h"

namespace kal {

namespace {

// The attribute numbers layers answer (#ATTRWIDTH ...).
enum class Attribute : int32_t {
    Width = 0,
    Height = 1,
    XPos = 7,
    YPos = 8,
    Type = 9,
    Visible = 10,
    NumFrames = 11,
    CurFrame = 12,
    LayerId = 13,
};

}  // namespace

ErrorCode LayerAttribute(int32_t n, int32_t attribute, int32_t* value) {
    if (!LayersOn()) return kErrLayersRequired;  // "This function requires enabled layers!"
    const Layer* l = FindLayer(TargetPicture(), n);
    if (!l) return kErrLayerRange;
    const bool anim = l->type == ObjectType::Anim;
    switch (static_cast<Attribute>(attribute)) {
        case Attribute::Width: *value = l->width; return kOk;
        case Attribute::Height: *value = l->height; return kOk;
        case Attribute::XPos: *value = l->x; return kOk;
        case Attribute::YPos: *value = l->y; return kOk;
        case Attribute::Type: *value = ToNumber(l->type); return kOk;
        case Attribute::Visible: *value = l->hidden ? 0 : 1; return kOk;
        case Attribute::NumFrames:
            if (!anim) return kErrNotAnimLayer;
            *value = l->frameCount;
            return kOk;
        // The record counts frames from 0, so a layer at frame 0 answers 1 and the last of 8
        // frames answers 8.
        case Attribute::CurFrame:
            if (!anim) return kErrNotAnimLayer;
            *value = l->frame + 1;
            return kOk;
        // For a layer given by name, this is the number the name was resolved to.
        case Attribute::LayerId: *value = n; return kOk;
        default: return kErrUnknownAttribute;
    }
}

int LayerAttributeHandler(ScriptState* L, int idArg, int32_t attribute) {
    const int32_t n = ReadLayerArg(L, idArg);
    int32_t value = 0;
    // An error code is returned with nothing pushed; on success the return value is the number of
    // results instead.
    if (ErrorCode e = LayerAttribute(n, attribute, &value)) return e;
    PushNumber(L, value);
    return 1;
}

}  // namespace kal
