/*
 * Answers attribute queries for anims: AnimAttributeHandler reads the anim number from the script,
 * AnimAttribute finds the record and picks the field, and the value goes back as a number.
 */
#include "scene/anim_attributes.h"

#include "commands/args.h"
#include "commands/object_attributes.h"
#include "runtime/error_state.h"
#include "scene/anim.h"
#include "vm/api.h"

namespace kal {

ErrorCode AnimAttribute(int32_t id, int32_t attribute, int32_t* value) {
    using A = ObjectAttribute;
    const Anim* a = FindAnim(id);
    if (!a) return NotFoundError(kErrAnimNotFound, id);
    switch (static_cast<A>(attribute)) {
        case A::Width: *value = a->width; return kOk;
        case A::Height: *value = a->height; return kOk;
        case A::TransparentColour: *value = a->transparentColour; return kOk;
        case A::NumFrames: *value = a->frameCount; return kOk;
        default: return kErrUnknownAttribute;
    }
}

int AnimAttributeHandler(ScriptState* L, int idArg, int32_t attribute) {
    int32_t value = 0;
    // On an error code nothing is pushed, so the initial 0 in value never reaches the script.
    if (ErrorCode e = AnimAttribute(CheckInteger(L, idArg), attribute, &value)) return e;
    PushNumber(L, value);
    return 1;
}

}  // namespace kal
