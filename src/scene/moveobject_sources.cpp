/*
 * Gives the layer code a way to look up a text object's pictures and size by its number,
 * registered only when no lookup is in place yet.
 */
#include "scene/moveobject_sources.h"

#include "scene/layer_graphics.h"
#include "text/text_objects.h"

namespace kal {

namespace {

bool FindTextObjectGraphics(int32_t id, int32_t, LayerGraphics* out) {
    const TextObject* t = FindTextObject(id);
    // A text object without a bitmap counts as not found, and out is left untouched.
    if (!t || !t->bitmap) return false;
    *out = {t->bitmap.get(), t->mask.get(), t->alpha.get(), t->width, t->height};
    // The pointers in out are borrowed; the text object keeps ownership.
    return true;
}

}  // namespace

void InstallTextObjectLayerSource() {
    const LayerObjectSource* installed = ObjectSourceFor(ObjectType::TextObject);
    if (installed && installed->find) return;  // the text's own, when someone installed it
    LayerObjectSource source;
    source.notFound = kErrTextObjectNotFound;
    source.find = FindTextObjectGraphics;
    SetLayerObjectSource(ObjectType::TextObject, &source);
}

}  // namespace kal
