/*
 * Answers attribute queries through one process-wide table that maps an object type number to a
 * handler and a "not found" code. SetAttributeHandler changes an entry in place, and
 * QueryObjectAttribute either passes the query to that handler or falls back to the code.
 */
#include "commands/object_attributes.h"

#include "commands/args.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Every kind GetAttribute knows, in object type order.
ObjectAttributeKind g_kinds[] = {
    {1, kErrBGPicNotFound, nullptr},        // BGPIC
    {2, kErrSampleNotFound, nullptr},       // SAMPLE
    {3, kErrBrushNotFound, nullptr},        // BRUSH
    {4, kErrAnimNotFound, nullptr},         // ANIM
    {8, kErrTextObjectNotFound, nullptr},   // TEXTOBJECT
    {21, kOk, nullptr},                     // DISPLAY
    {22, kErrLayersRequired, nullptr},      // LAYER: no layers without the layers library
    {32, kErrSpriteNotFound, nullptr},      // SPRITE
    {33, kErrMusicNotFound, nullptr},       // MUSIC
    {35, kErrClipRegionNotFound, nullptr},  // CLIPREGION
};

ObjectAttributeKind* Find(int32_t type) {
    for (ObjectAttributeKind& k : g_kinds)
        if (k.type == type) return &k;
    return nullptr;
}

}  // namespace

bool SetAttributeHandler(int32_t type, AttributeHandler handler) {
    ObjectAttributeKind* k = Find(type);
    if (!k) return false;
    k->handler = handler;
    return true;
}

const ObjectAttributeKind* FindAttributeKind(int32_t type) { return Find(type); }

int QueryObjectAttribute(ScriptState* L, int32_t type, int idArg, int32_t attribute) {
    const ObjectAttributeKind* k = Find(type);
    if (!k) return kErrWrongUsage;
    if (k->handler) return k->handler(L, idArg, attribute);
    // Only a real number is recorded; testing the type first keeps CheckInteger from raising over
    // a missing or non-numeric argument.
    if (ArgType(L, idArg) == kTypeNumber) SetErrorArgNumber(CheckInteger(L, idArg));
    // DISPLAY has no such code, and returning its 0 would look like success with no values pushed.
    return k->notFound ? k->notFound : kErrWrongUsage;
}

}  // namespace kal
