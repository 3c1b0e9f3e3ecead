/*
 * Keeps text that has been rendered once in a registry by number, so that it can be displayed
 * repeatedly, queried and freed. Creating runs the text through RenderBlock and moves the
 * resulting pictures into a new object, which the registry owns from then on. Layers refer to an
 * object by its number, so freeing has to detach them before the object goes.
 */
#include "text/text_objects.h"

#include <new>

#include "imaging/draw_brush.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/position.h"
#include "runtime/object_registry.h"
#include "text/text_display.h"
#include "text/text_output.h"

namespace kal {

namespace {

constexpr int32_t kAttrWidth = 0, kAttrHeight = 1;

void ReleaseTextObject(TextObject* t) { delete t; }

ObjectRegistry<TextObject>& Registry() {
    static ObjectRegistry<TextObject> registry(kErrTextObjectNotFound, ReleaseTextObject);
    return registry;
}

// With layers enabled a layer refers to the object; the picture is drawn
// unless a background picture is selected.
ErrorCode Show(const TextObject& t, int32_t x, int32_t y) {
    if (LayersEnabled()) {
        LayerRequest layer;
        layer.type = static_cast<int32_t>(TextLayerKind::TextObject);
        // Unlike a PRINT or TEXTOUT layer, this one is given no picture pointers, just the number
        // to find the object by.
        layer.id = t.id;
        layer.x = x;
        layer.y = y;
        layer.width = t.width;
        layer.height = t.height;
        if (ErrorCode e = AddLayer(layer)) return e;
        if (RenderState() == kRenderSelectBGPic) return kOk;
    }
    const BGPic* target = TargetPicture();
    DrawBrush(t.bitmap.get(), 0, 0, RenderTargetBitmap(), x, y, t.width, t.height, t.width, t.height,
              target ? target->width : 0, target ? target->height : 0, kDrawToBackground | kDrawLayerRefresh,
              t.mask.get(), t.alpha.get());
    return kOk;
}

}  // namespace

TextObject* FindTextObject(int32_t id) { return Registry().Find(id); }

ErrorCode CreateTextObject(ScriptState* L, int32_t id, const std::string& text, TextAlign alignment,
                           int32_t wrapWidth) {
    // These two refusals come before the old object is freed, so they leave an object of the same
    // number in place. A failure further down leaves the number unused.
    if (Text().style.Has(kStyleAntiAlias)) return kErrNoAntiAlias;
    if (IsBlankText(text)) return kErrEmptyTextObject;
    if (FindTextObject(id))
        if (ErrorCode e = FreeTextObject(id)) return e;
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    RenderedText picture;
    bool drawn = false;
    if (ErrorCode e = RenderBlock(L, text, alignment, wrapWidth, true, &picture, &drawn)) return e;
    // A text can pass the blank test above and still show nothing, for example when it consists of
    // format tags alone.
    if (!drawn) return kErrEmptyTextObject;
    // Without an exception on failure, the handles in picture free the rendering on return.
    TextObject* t = new (std::nothrow) TextObject;
    if (!t) return kErrOutOfMemory;
    t->id = id;
    t->width = picture.width;
    t->height = picture.height;
    t->bitmap = std::move(picture.bitmap);
    t->mask = std::move(picture.mask);
    t->cells = std::move(picture.cells);
    Registry().Add(t);
    return kOk;
}

ErrorCode DisplayTextObject(int32_t id, int32_t x, int32_t y) {
    TextObject* t = FindTextObject(id);
    if (!t) return Registry().NotFound(id);
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    // Position constants are resolved with the object's own size, so the object must be found
    // first.
    x = ResolveX(x, t->width, 0);
    y = ResolveY(y, t->height, 0);
    return Show(*t, x, y);
}

ErrorCode FreeTextObject(int32_t id) {
    if (!FindTextObject(id)) return Registry().NotFound(id);
    // Must precede Free, while the number still leads to the pictures. If detaching fails, the
    // object stays registered and usable.
    if (ErrorCode e = DetachLayers(static_cast<int32_t>(TextLayerKind::TextObject), id)) return e;
    return Registry().Free(id);
}

void FreeAllTextObjects() { Registry().ReleaseAll(); }

// *value is written on success and left alone on both errors.
ErrorCode TextObjectAttribute(int32_t id, int32_t attribute, int32_t* value) {
    const TextObject* t = FindTextObject(id);
    if (!t) return Registry().NotFound(id);
    if (attribute == kAttrWidth) *value = t->width;
    else if (attribute == kAttrHeight) *value = t->height;
    else return kErrUnknownAttribute;
    return kOk;
}

}  // namespace kal
