#include "commands/object_attributes.h"

#include "commands/args.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

constexpr ErrorCode kErrWrongUsage = 1055;     // "Wrong usage/parameters for this command!..."
constexpr ErrorCode kErrLayersRequired = 1078; // a layer can only be asked for with layers

// Every kind GetAttribute knows, in object type order.
ObjectAttributeKind g_kinds[] = {
    {1, 1176, nullptr},   // BGPIC: "Could not find BGPic %ld!"
    {2, 1177, nullptr},   // SAMPLE
    {3, 1173, nullptr},   // BRUSH
    {4, 1175, nullptr},   // ANIM
    {8, 1174, nullptr},   // TEXTOBJECT
    {21, 0, nullptr},     // DISPLAY
    {22, kErrLayersRequired, nullptr},  // LAYER: no layers without the layers library
    {32, 1218, nullptr},  // SPRITE
    {33, 1230, nullptr},  // MUSIC
    {35, 1214, nullptr},  // CLIPREGION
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
    if (ArgType(L, idArg) == kTypeNumber) SetErrorArgNumber(CheckInteger(L, idArg));
    return k->notFound ? k->notFound : kErrWrongUsage;
}

}  // namespace kal
