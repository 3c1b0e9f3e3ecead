/*
 * Answers attribute queries for pictures, brushes, the display, clip regions, samples and music,
 * with one handler per object type. A handler pushes its answer on the script's stack and returns
 * how many values it pushed, or returns an error code with nothing pushed. Picture, brush and clip
 * region handlers read fields of the object they look up, the display handler mixes the target
 * picture with display state, and the sound handlers pass the object's number over the attribute
 * bus.
 */
#include "draw/attribute_handlers.h"

#include "commands/args.h"
#include "commands/object_attributes.h"
#include "draw/clip_regions.h"
#include "runtime/error_codes.h"
#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "display/display.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

using A = ObjectAttribute;

// Object type numbers of the kinds answered here.
enum : int32_t { kTypeBGPic = 1, kTypeSample = 2, kTypeBrush = 3, kTypeDisplay = 21, kTypeClipRegion = 35, kTypeMusic = 33 };

// Returns 1 as the count of pushed values, so a handler can end with this call.
int Answer(ScriptState* L, int32_t value) {
    PushNumber(L, value);
    return 1;
}

int BGPicAttribute(ScriptState* L, int idArg, int32_t attribute) {
    const int32_t id = CheckInteger(L, idArg);
    const BGPic* p = FindBGPic(id);
    // The object is looked up before the attribute is examined, so a missing picture is reported
    // as such even when the attribute is unknown too.
    if (!p) return NotFoundError(kErrBGPicNotFound, id);
    switch (static_cast<A>(attribute)) {
        case A::Width: return Answer(L, p->width);
        case A::Height: return Answer(L, p->height);
        case A::TransparentColour: return Answer(L, p->transparentColour);
        case A::Layers: return Answer(L, CountLayers(p));
        default: return kErrUnknownAttribute;
    }
}

int BrushAttribute(ScriptState* L, int idArg, int32_t attribute) {
    const int32_t id = CheckInteger(L, idArg);
    const Brush* b = FindBrush(id);
    if (!b) return NotFoundError(kErrBrushNotFound, id);
    switch (static_cast<A>(attribute)) {
        case A::Width: return Answer(L, b->width);
        case A::Height: return Answer(L, b->height);
        case A::TransparentColour: return Answer(L, b->transparentColour);
        // Only the presence of a mask is reported, as 1 or 0; HasAlpha works the same way.
        case A::HasMask: return Answer(L, b->mask ? 1 : 0);
        case A::HasAlpha: return Answer(L, b->alpha ? 1 : 0);
        default: return kErrUnknownAttribute;
    }
}

// The display attribute behind each answer (display/display.h).
int DisplayCode(A attribute) {
    // The codes go to DisplayAttribute. 0 is kept for "no code", so no attribute may be mapped to
    // it: DisplayAttributeOf would take it for unknown.
    switch (attribute) {
        case A::MaxWidth: return 12;
        case A::MaxHeight: return 13;
        case A::XPos: return 8;
        case A::YPos: return 9;
        case A::BorderLeft: return 25;
        case A::BorderTop: return 26;
        case A::BorderRight: return 27;
        case A::BorderBottom: return 28;
        case A::HostWidth: return 29;
        case A::HostHeight: return 30;
        default: return 0;
    }
}

// The object number argument is ignored, as there is a single display.
int DisplayAttributeOf(ScriptState* L, int, int32_t attribute) {
    const BGPic* target = TargetPicture();
    const A a = static_cast<A>(attribute);
    switch (a) {
        // Size and layers describe the current target picture (the size is 0 without one), whereas
        // BGPic gives the number of the displayed picture; the two need not be the same.
        case A::Width: return Answer(L, target ? target->width : 0);
        case A::Height: return Answer(L, target ? target->height : 0);
        case A::BGPic: return Answer(L, DisplayedBGPicId());
        case A::Layers: return Answer(L, CountLayers(target));
        case A::CursorX: return Answer(L, GetAttributeInt(L, kAttrTextCursorX, 0));
        case A::CursorY: return Answer(L, GetAttributeInt(L, kAttrTextCursorY, 0));
        default:
            // The test is on the code, not on the answer, so a display attribute whose value is 0
            // is still pushed.
            if (const int code = DisplayCode(a)) return Answer(L, DisplayAttribute(code));
            return kErrUnknownAttribute;
    }
}

int ClipRegionAttribute(ScriptState* L, int idArg, int32_t attribute) {
    const int32_t id = CheckInteger(L, idArg);
    const ClipRegion* r = FindClipRegion(id);
    if (!r) return NotFoundError(kErrClipRegionNotFound, id);
    switch (static_cast<A>(attribute)) {
        // Size and position are those of the region's view rectangle, also for a region that has a
        // shape.
        case A::Width: return Answer(L, r->view.width);
        case A::Height: return Answer(L, r->view.height);
        case A::XPos: return Answer(L, r->view.x);
        case A::YPos: return Answer(L, r->view.y);
        default: return kErrUnknownAttribute;
    }
}

// Samples and music are asked of the sound library over the attribute bus
// (the number goes in at the answer's address); no answer means no such
// object, or no sound library.
int SampleAttribute(ScriptState* L, int idArg, int32_t attribute) {
    const int32_t id = CheckInteger(L, idArg);
    int tag = 0;
    // The attribute becomes a bus tag before anything is asked, so here an unknown attribute is
    // reported even if the sample does not exist, the reverse of the picture handlers.
    switch (static_cast<A>(attribute)) {
        case A::Type: tag = kAttrSampleFormat; break;
        case A::Duration: tag = kAttrSampleLength; break;
        case A::Pitch: tag = kAttrSampleFrequency; break;
        case A::Position: tag = kAttrSamplePosition; break;
        default: return kErrUnknownAttribute;
    }
    // The first slot carries the number in and the answer out: for sample 3 the query starts as
    // {3, 0}. The second slot is there for Position, which has two results.
    int value[2] = {id, 0};
    if (GetAttributes(L, {{tag, value}}) != 1) return NotFoundError(kErrSampleNotFound, id);
    PushNumber(L, value[0]);
    // Position alone pushes a second number, and the returned count must match what was pushed.
    if (tag != kAttrSamplePosition) return 1;
    PushNumber(L, value[1]);
    return 2;
}

int MusicFormatAttribute(ScriptState* L, int32_t id) {
    // The name is a string, so the number and the answer need separate fields instead of one
    // shared int. A query that is answered but leaves the name null also counts as not found.
    MusicFormatQuery q{id, nullptr};
    if (GetAttributes(L, {{kAttrMusicFormatName, &q}}) != 1 || !q.name) return NotFoundError(kErrMusicNotFound, id);
    PushString(L, q.name);
    return 1;
}

int MusicAttribute(ScriptState* L, int idArg, int32_t attribute) {
    const int32_t id = CheckInteger(L, idArg);
    int tag = 0;
    switch (static_cast<A>(attribute)) {
        case A::Type: tag = kAttrMusicFormat; break;
        case A::Duration: tag = kAttrMusicDuration; break;
        case A::Pitch: tag = kAttrMusicRate; break;
        case A::Position: tag = kAttrMusicPosition; break;
        case A::Bitrate: tag = kAttrMusicBitRate; break;
        // Leaves the switch early because its answer is text and cannot pass through the int
        // below.
        case A::Format: return MusicFormatAttribute(L, id);
        default: return kErrUnknownAttribute;
    }
    // One int is enough here, as music attributes, Position included, have a single number as
    // answer. It is overwritten by the query, so the error below uses id.
    int value = id;
    if (GetAttributes(L, {{tag, &value}}) != 1) return NotFoundError(kErrMusicNotFound, id);
    return Answer(L, value);
}

}  // namespace

// The type number is the key under which a handler is found; a new kind needs its number in the
// enum above and a line here.
void InstallPictureAttributeHandlers() {
    SetAttributeHandler(kTypeBGPic, BGPicAttribute);
    SetAttributeHandler(kTypeBrush, BrushAttribute);
    SetAttributeHandler(kTypeDisplay, DisplayAttributeOf);
    SetAttributeHandler(kTypeClipRegion, ClipRegionAttribute);
    SetAttributeHandler(kTypeSample, SampleAttribute);
    SetAttributeHandler(kTypeMusic, MusicAttribute);
}

}  // namespace kal
