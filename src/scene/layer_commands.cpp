/*
 * Carries out the layers commands on the target picture's stack. Commands that change a single
 * layer fetch its record through TargetLayer, which also makes the state checks, then alter the
 * record and only afterwards ask for a redraw. Showing, swapping and stepping a layer stop before
 * the move or redraw while RecordingOnly holds. Enabling and disabling just flip a switch, whereas
 * freeing the layers first flattens them into pixels. The collision commands change nothing: they
 * build two shapes and leave the comparison to PixelCollision.
 */
#include "scene/layer_commands.h"

#include <cstdio>
#include <new>

#include <strings.h>

#include "display/display.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "imaging/position.h"
#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/compose.h"
#include "scene/dirty_region.h"
#include "scene/layer_args.h"
#include "scene/layer_detach.h"
#include "scene/layer_graphics.h"
#include "scene/layer_ops.h"
#include "scene/layer_stack.h"

namespace kal {

namespace {

// The state checks, then layer number n of the target picture.
ErrorCode TargetLayer(int32_t n, Layer** out) {
    *out = nullptr;
    if (ErrorCode e = CheckLayerCommandState()) return e;
    *out = FindLayer(TargetPicture(), n);
    return *out ? kOk : kErrLayerRange;  // "Specified layer is out of range!"
}

// The kUseLayerPosition marker is passed on unresolved, so MoveLayerTo receives the marker itself;
// other values are resolved against the layer's own size.
int32_t ResolvedX(const Layer& l, int32_t x) { return x == kUseLayerPosition ? x : ResolveX(x, l.width, 0); }
int32_t ResolvedY(const Layer& l, int32_t y) { return y == kUseLayerPosition ? y : ResolveY(y, l.height, 0); }

// The picture's layers and background flattened into `into` (nothing
// outside the picture, no sprites, no clip region: all of it is kept).
void Flatten(BGPic* pic, Bitmap* into) {
    RedrawOptions o;
    o.noSprites = true;
    o.useClipRegion = false;
    ComposeInto(pic, Bounds(pic->width, pic->height), into, 0, 0, o);
}

}  // namespace

ErrorCode EnableLayers() {
    // Double buffering is tested before the render state, so that it gets its own message and not
    // the general kErrLayersOffscreen.
    if (Targets().doubleBufferActive) return kErrEndDoubleBufferFirst;  // "Please end double buffering first!"
    if (RenderState() != kRenderDisplay) return kErrLayersOffscreen;
    const BGPic* shown = DisplayedBGPic();
    if (shown && shown->sprites) return kErrRemoveSprites;  // "Please remove all sprites first!"
    const BGPic* target = TargetPicture();
    if (target && target->clipRegion) return kErrRemoveClipRegion;
    SetLayersOn(true);
    return kOk;
}

ErrorCode DisableLayers() {
    if (RenderState() != kRenderDisplay) return kErrLayersOffscreen;
    SetLayersOn(false);
    return kOk;
}

ErrorCode InsertLayerCommand(int32_t n, int32_t type, int32_t id, int32_t x, int32_t y, bool hidden) {
    if (ErrorCode e = CheckLayerCommandState()) return e;
    return InsertLayerAt(n, type, id, x, y, false, hidden);
}

ErrorCode ShowLayer(int32_t n, int32_t x, int32_t y) {
    Layer* l = nullptr;
    if (ErrorCode e = TargetLayer(n, &l)) return e;
    l->hidden = false;
    // A layer made under SelectBGPic stays undrawn while this flag is set, even when it is not
    // hidden, so showing it has to clear both flags.
    l->pending = false;
    if (RecordingOnly()) return kOk;
    MoveLayerTo(*l, ResolvedX(*l, x), ResolvedY(*l, y));
    return kOk;
}

ErrorCode HideLayer(int32_t n) {
    Layer* l = nullptr;
    if (ErrorCode e = TargetLayer(n, &l)) return e;
    // The flag is set before the refresh, so that the redraw already finds the layer hidden.
    l->hidden = true;
    RefreshLayer(*l);
    return kOk;
}

ErrorCode RemoveLayer(int32_t n) {
    if (ErrorCode e = CheckLayerCommandState()) return e;
    return DeleteLayerAt(n, false);
}

ErrorCode SwapLayers(int32_t a, int32_t b) {
    Layer *la = nullptr, *lb = nullptr;
    if (ErrorCode e = TargetLayer(a, &la)) return e;
    if (ErrorCode e = TargetLayer(b, &lb)) return e;
    // Both numbers are looked up before this test, so swapping layer 9 with itself on a stack of
    // three gives kErrLayerRange, not kErrWrongUsage.
    if (la == lb) return kErrWrongUsage;
    SwapLayerContents(la, lb);
    if (RecordingOnly()) return kOk;
    // Both places change, each where it lies on the picture.
    BGPic* pic = TargetPicture();
    // Both rectangles go into one region, so the picture is refreshed once for the pair.
    DirtyRegion region;
    AddMoveArea(region, pic, la->Bounds(), lb->Bounds());
    RefreshRegion(pic, region);
    return kOk;
}

ErrorCode SetLayerTransparency(int32_t n, int32_t level) {
    Layer* l = nullptr;
    if (ErrorCode e = TargetLayer(n, &l)) return e;
    // This must come before the range test, which would otherwise refuse -1.
    if (level == -1) level = 0;
    if (level < 0 || level > 255) return kErrWrongUsage;
    l->transparency = level;
    RefreshLayer(*l);
    return kOk;
}

ErrorCode SetLayerTint(int32_t n, uint32_t colour, int32_t level) {
    Layer* l = nullptr;
    if (ErrorCode e = TargetLayer(n, &l)) return e;
    if (level < 0 || level > 255) return kErrWrongUsage;
    l->tintLevel = level;
    // Only the low 24 bits are kept: 0xFF102030 is stored as 0x102030.
    l->tintColour = colour & 0xFFFFFF;
    // The cached copies carry the old colour and level; they have to go before the refresh, or it
    // could draw the old tint again.
    l->DropTints();
    RefreshLayer(*l);
    return kOk;
}

ErrorCode UndoObject(int32_t type, int32_t id, int32_t occurrence, bool noRefresh) {
    if (ErrorCode e = CheckLayerCommandState()) return e;
    return DeleteLayerByObject(type, id, occurrence, noRefresh);
}

// Flattens the stack into pixels before dropping it, so that the picture keeps its look. The
// displayed picture is flattened into the display background, a picture that is not shown into its
// own bitmap. If detaching fails, the command ends before that bitmap is written and before the
// layers are freed.
ErrorCode FreeLayers() {
    if (ErrorCode e = CheckLayerCommandState()) return e;
    BGPic* pic = TargetPicture();
    if (!pic || !pic->layers) return kOk;
    if (pic == DisplayedBGPic()) {
        if (Bitmap* bg = DisplayBackground()) Flatten(pic, bg);
    } else if (pic->bitmap) {
        // A selected picture that is not shown keeps its layers in its own
        // pixels; layers elsewhere that show parts of it keep their look.
        if (ErrorCode e = DetachObjectLayers(ToNumber(ObjectType::BGPicPart), pic->id)) return e;
        Flatten(pic, pic->bitmap);
    }
    // This has to come last, since flattening still draws from the layers.
    FreeAllLayers(pic, true);
    return kOk;
}

ErrorCode NextFrame(int32_t n, int32_t x, int32_t y, int32_t frame) {
    Layer* l = nullptr;
    if (ErrorCode e = TargetLayer(n, &l)) return e;
    // The frame is stepped before the recording test, so it advances even when no move follows; if
    // the step fails, the layer stays where it is.
    if (ErrorCode e = StepAnimLayer(*l, frame)) return e;
    if (RecordingOnly()) return kOk;
    MoveLayerTo(*l, ResolvedX(*l, x), ResolvedY(*l, y));
    return kOk;
}

ErrorCode SetLayerName(int32_t n, const std::string& name) {
    Layer* l = nullptr;
    if (ErrorCode e = TargetLayer(n, &l)) return e;
    // The old name is cleared before the search so that the layer cannot clash with itself:
    // renaming "Logo" to "logo" would otherwise find this very layer, as case is ignored. After an
    // error from the steps below the layer is left without a name.
    l->name.clear();
    if (name.empty()) return kOk;
    if (FindLayerByName(TargetPicture(), name.c_str())) return kErrLayerNameAssigned;
    try {
        l->name = name;
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    return kOk;
}

ErrorCode DumpLayers(std::string* text) {
    if (ErrorCode e = CheckLayerCommandState(false)) return e;
    const BGPic* pic = TargetPicture();
    const LayerStack* s = StackOf(pic);
    char line[256];
    // The second figure is the constant 116, not the measured size of the Layer record, so
    // changing the record does not alter the output.
    std::snprintf(line, sizeof line, "LAYER SYSTEM INFO - BGPIC: %d\nsizeof(klLayer): %d\nLayers: %d\n",
                  pic ? pic->id : 0, 116, s ? s->Count() : 0);
    *text = line;
    // A picture without a stack gives just the heading, with a count of 0.
    for (int32_t k = 1; s && k <= s->Count(); ++k) {
        const Layer* l = s->At(k);
        std::snprintf(line, sizeof line, "(%d) %s - X: %d - Y: %d - Width: %d - Height: %d\n", k,
                      ObjectTypeName(ToNumber(l->type)), l->x, l->y, l->width, l->height);
        *text += line;
    }
    return kOk;
}

// The result is written only after both brushes are found; with an error code, hit keeps its
// earlier value.
ErrorCode BrushCollision(int32_t brush1, int32_t x1, int32_t y1, int32_t brush2, int32_t x2, int32_t y2, bool* hit) {
    const Brush* a = FindBrush(brush1);
    if (!a) return NotFoundError(kErrBrushNotFound, brush1);
    const Brush* b = FindBrush(brush2);
    if (!b) return NotFoundError(kErrBrushNotFound, brush2);
    const CollisionShape sa{Rect{x1, y1, a->width, a->height}, a->mask, a->alpha};
    const CollisionShape sb{Rect{x2, y2, b->width, b->height}, b->mask, b->alpha};
    *hit = PixelCollision(sa, sb);
    return kOk;
}

ErrorCode LayerCollision(int32_t layer1, int32_t layer2, bool* hit) {
    Layer *a = nullptr, *b = nullptr;
    if (ErrorCode e = TargetLayer(layer1, &a)) return e;
    if (ErrorCode e = TargetLayer(layer2, &b)) return e;
    LayerGraphics ga, gb;
    if (ErrorCode e = GetLayerGraphics(*a, &ga)) return e;
    if (ErrorCode e = GetLayerGraphics(*b, &gb)) return e;
    // A part layer shows a section of larger graphics, so the source offset goes along with the
    // mask: with srcX 32, column 5 of the layer lies at mask column 37.
    const CollisionShape sa{a->Bounds(), ga.mask, ga.alpha, a->srcX, a->srcY};
    const CollisionShape sb{b->Bounds(), gb.mask, gb.alpha, b->srcX, b->srcY};
    *hit = PixelCollision(sa, sb);
    return kOk;
}

ErrorCode SpriteCollision(int32_t sprite1, int32_t sprite2, bool* hit) {
    CollisionShape a, b;
    if (ErrorCode e = FindSpriteShape(sprite1, &a)) return e;
    if (ErrorCode e = FindSpriteShape(sprite2, &b)) return e;
    *hit = PixelCollision(a, b);
    return kOk;
}

}  // namespace kal
