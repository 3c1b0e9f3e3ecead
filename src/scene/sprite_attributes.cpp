/*
 * Answers attribute queries for sprites. The script handler reads the number and calls
 * SpriteAttribute, which finds the sprite first and then its instance on the displayed picture.
 * Size, colour, frame count and mask or alpha come from the sprite itself; position and current
 * frame come from the instance and fail without one.
 */
#include "scene/sprite_attributes.h"

#include "commands/args.h"
#include "commands/object_attributes.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/sprite.h"
#include "vm/api.h"

namespace kal {

namespace {

using A = ObjectAttribute;

// The attributes that need the sprite on the displayed picture.
ErrorCode InstanceAttribute(const SpriteInstance* inst, int32_t id, A attribute, int32_t* value) {
    // Checked before the attribute, so the caller passes on only attributes that need an instance.
    if (!inst) return NotFoundError(kErrSpriteNotOnScreen, id);
    switch (attribute) {
        case A::XPos: *value = inst->x; return kOk;
        case A::YPos: *value = inst->y; return kOk;
        case A::CurFrame: *value = inst->frame; return kOk;
        default: return kErrUnknownAttribute;
    }
}

// Null when the sprite has no frames, which makes both the mask and the alpha answers 0.
const SpriteFrame* FirstFrame(const Sprite& s) {
    return s.FrameCount() > 0 ? &s.frames->frames.front() : nullptr;
}

}  // namespace

ErrorCode SpriteAttribute(int32_t id, int32_t attribute, int32_t* value) {
    const Sprite* s = FindSprite(id);
    if (!s) return NotFoundError(kErrSpriteNotFound, id);
    const SpriteFrame* first = FirstFrame(*s);
    // A missing instance is no error here: OnScreen reports it as 0, and the size and frame count
    // do not need it.
    const SpriteInstance* inst = FindSpriteInstance(DisplayedBGPic(), id);
    switch (static_cast<A>(attribute)) {
        case A::Width: *value = s->Width(); return kOk;
        case A::Height: *value = s->Height(); return kOk;
        case A::TransparentColour: *value = s->transparentColour; return kOk;
        case A::NumFrames: *value = s->FrameCount(); return kOk;
        case A::HasMask: *value = first && first->mask ? 1 : 0; return kOk;
        case A::HasAlpha: *value = first && first->alpha ? 1 : 0; return kOk;
        case A::OnScreen: *value = inst ? 1 : 0; return kOk;
        case A::XPos:
        case A::YPos:
        case A::CurFrame: return InstanceAttribute(inst, id, static_cast<A>(attribute), value);
        // On every error path value keeps what the caller put there.
        default: return kErrUnknownAttribute;
    }
}

int SpriteAttributeHandler(ScriptState* L, int idArg, int32_t attribute) {
    int32_t value = 0;
    if (ErrorCode e = SpriteAttribute(CheckInteger(L, idArg), attribute, &value)) return e;
    PushNumber(L, value);
    return 1;
}

}  // namespace kal
