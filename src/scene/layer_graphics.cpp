/*
 * Answers which bitmap, mask, alpha channel and size a layer shows at this moment. Private
 * graphics come straight from the layer; the rest is looked up by object number through a table of
 * sources, one slot per kind of object. SetLayerObjectSource fills the slots, ObjectSourceFor maps
 * a layer's type to one, and GetLayerGraphics calls its find function. The results point to
 * records that the object or the layer holds and are not copies.
 */
#include "scene/layer_graphics.h"

#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Drawn kinds: their layers show what they were made with.
constexpr ObjectType kDrawnKinds[] = {
    ObjectType::TextOut, ObjectType::Print,   ObjectType::Box,     ObjectType::Circle,
    ObjectType::Ellipse, ObjectType::Line,    ObjectType::Polygon, ObjectType::Arc,
};

// The values index g_sources and kNotFoundCodes, so both tables must list their rows in this
// order.
enum SourceSlot { kBrushSource, kBGPicSource, kAnimSource, kTextObjectSource, kSourceSlots };
// Until a library installs its source, its kind has no objects, and a miss
// gives the kind's own code.
LayerObjectSource g_sources[kSourceSlots] = {
    {kErrBrushNotFound, nullptr, nullptr, nullptr},
    {kErrBGPicNotFound, nullptr, nullptr, nullptr},
    {kErrAnimNotFound, nullptr, nullptr, nullptr},
    {kErrTextObjectNotFound, nullptr, nullptr, nullptr},
};
constexpr ErrorCode kNotFoundCodes[kSourceSlots] = {kErrBrushNotFound, kErrBGPicNotFound, kErrAnimNotFound,
                                                    kErrTextObjectNotFound};

int SlotOf(ObjectType type) {
    switch (type) {
        case ObjectType::Brush: return kBrushSource;
        case ObjectType::BGPic: return kBGPicSource;
        case ObjectType::Anim: return kAnimSource;
        case ObjectType::TextObject: return kTextObjectSource;
        default: return -1;
    }
}

bool FindBrushGraphics(int32_t id, int32_t, LayerGraphics* out) {
    const Brush* b = FindBrush(id);
    // A brush without a bitmap counts as missing, so GetLayerGraphics reports the kind's not-found
    // code for it.
    if (!b || !b->bitmap) return false;
    *out = {b->bitmap, b->mask, b->alpha, b->width, b->height};
    return true;
}

bool FindBGPicGraphics(int32_t id, int32_t, LayerGraphics* out) {
    const BGPic* p = FindBGPic(id);
    if (!p || !p->bitmap) return false;
    *out = {p->bitmap, p->mask, nullptr, p->width, p->height};
    return true;
}

LayerGraphics Own(const Layer& l, int32_t w, int32_t h) {
    return LayerGraphics{l.own.bitmap(), l.own.mask(), l.own.alpha(), w, h};
}

}  // namespace

void SetLayerObjectSource(ObjectType type, const LayerObjectSource* source) {
    const int slot = SlotOf(type);
    if (slot < 0) return;
    // Removing a source leaves null functions, which GetLayerGraphics treats as no such object.
    // The code is set again after the copy, because an installed record may carry the default
    // kErrWrongUsage, as the brush and BGPic ones do.
    g_sources[slot] = source ? *source : LayerObjectSource{};
    g_sources[slot].notFound = kNotFoundCodes[slot];
}

const LayerObjectSource* ObjectSourceFor(ObjectType layerType) {
    switch (layerType) {
        case ObjectType::Brush:
        case ObjectType::BrushPart: return &g_sources[kBrushSource];
        // Sources are installed under BGPic but looked up under BGPicPart; BGPic itself gives null
        // here.
        case ObjectType::BGPicPart: return &g_sources[kBGPicSource];
        case ObjectType::Anim: return &g_sources[kAnimSource];
        case ObjectType::TextObject: return &g_sources[kTextObjectSource];
        default: return nullptr;
    }
}

void InstallBuiltInLayerSources() {
    LayerObjectSource brushes;
    brushes.find = FindBrushGraphics;
    SetLayerObjectSource(ObjectType::Brush, &brushes);
    LayerObjectSource pictures;
    pictures.find = FindBGPicGraphics;
    SetLayerObjectSource(ObjectType::BGPic, &pictures);
    InstallTextObjectLayerSource();
}

bool IsDrawnKind(ObjectType type) {
    for (ObjectType k : kDrawnKinds)
        if (k == type) return true;
    return false;
}

ErrorCode GetLayerGraphics(const Layer& l, LayerGraphics* out) {
    *out = LayerGraphics{};
    // Tested before the type, since a detached layer must not look up an object that may be gone.
    // Its size is the one saved on detaching.
    if (l.detached) {
        if (!l.own) return kErrWrongUsage;
        *out = Own(l, l.detachedWidth, l.detachedHeight);
        return kOk;
    }
    if (IsDrawnKind(l.type)) {
        if (!l.own) return kErrWrongUsage;
        *out = Own(l, l.width, l.height);
        return kOk;
    }
    // A private anim frame or composed BGPic part (the part shows no mask).
    if ((l.type == ObjectType::Anim || l.type == ObjectType::BGPicPart) && l.own) {
        *out = Own(l, l.width, l.height);
        if (l.type == ObjectType::BGPicPart) out->mask = nullptr, out->alpha = nullptr;
        return kOk;
    }
    const LayerObjectSource* source = ObjectSourceFor(l.type);
    if (!source) return kErrWrongUsage;
    // A find that fails may have written to out, so out is emptied again.
    if (!source->find || !source->find(l.objectId, l.frame, out)) {
        *out = LayerGraphics{};
        return NotFoundError(source->notFound, l.objectId);
    }
    if (l.type == ObjectType::Anim) out->alpha = nullptr;
    return kOk;
}

}  // namespace kal
