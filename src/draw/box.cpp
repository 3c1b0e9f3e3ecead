/*
 * Draws boxes, with a short path for plain rectangles and DrawShape for the rest. On the short
 * path the target is prepared, shadow, edge and box are placed, and DrawsDirect decides whether
 * they may be written straight into the target. If so, they go into the selected mask or alpha
 * channel, or into a bitmap from back to front; if not, the box is drawn as a shape by way of a
 * picture. All direct writes are cut to the target's clip rectangle.
 */
#include "draw/box.h"

#include <algorithm>

#include "draw/decoration.h"
#include "draw/direct_target.h"
#include "draw/pen.h"
#include "imaging/bgpic_fill.h"
#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/position.h"
#include "imaging/transform/color_ops.h"

namespace kal {

namespace {

// Only boxes made of upright, hard-edged rectangles qualify. An unfilled box with a thicker
// outline does not, because Sides draws lines of one pixel.
bool IsRectangle(const BoxRequest& r, const DrawStyle& s) {
    return r.roundness <= 0 && NormaliseAngle(r.rotation) == 0 && !s.AntiAlias() &&
           (s.fill != FillStyle::None || s.outlineThickness <= 1);
}

// Where shadow, edge and box lie on the target.
struct BoxRects {
    Rect shadow, edge, box, picture;
};

BoxRects Place(const BoxRequest& r, const Decoration& d) {
    const DecoratedLayout l = LayOutDecorations(r.width, r.height, d);
    // The position is resolved with the box's own size, without its decorations; l.left and l.top
    // then lead to the corner of the decorated picture.
    const int32_t x = ResolveX(r.x, r.width, 0), y = ResolveY(r.y, r.height, 0);
    const int64_t px = static_cast<int64_t>(x) + l.left, py = static_cast<int64_t>(y) + l.top;
    auto at = [&](int64_t ox, int64_t oy, int32_t w, int32_t h) {
        // The sums are made in 64 bits and clamped, since a box near the end of the 32-bit range
        // would otherwise wrap to the other side.
        return Rect{static_cast<int32_t>(std::clamp<int64_t>(px + ox, INT32_MIN, INT32_MAX)),
                    static_cast<int32_t>(std::clamp<int64_t>(py + oy, INT32_MIN, INT32_MAX)), w, h};
    };
    BoxRects b;
    b.picture = at(0, 0, l.width, l.height);
    b.box = at(l.shapeX, l.shapeY, r.width, r.height);
    // Edge and shadow are set only when switched on; the drawing steps use Empty() to leave them
    // out.
    if (d.edge) b.edge = at(l.edgedX, l.edgedY, l.edgedWidth, l.edgedHeight);
    if (d.shadow) b.shadow = at(l.shadowX, l.shadowY, l.edgedWidth, l.edgedHeight);
    return b;
}

// Step 2 of the rectangle path: may the box go straight into the target?
bool DrawsDirect(const BoxRequest& r, const DrawStyle& s, const Decoration& d, const Rect& picture) {
    const int32_t state = RenderState();
    const bool selected = state == kRenderSelectBrush || state == kRenderSelectMask ||
                          state == kRenderSelectAlphaChannel;
    // Direct drawing on the display is limited to an outline or a single colour, without
    // decorations or layers.
    const bool display = state == kRenderDisplay && !LayersEnabled() && DisplayIsOpen() &&
                         (s.fill == FillStyle::None || s.fill == FillStyle::Colour) && !d.edge && !d.shadow;
    if (!selected && !display) return false;
    // The direct path cuts to a rectangle only, so a clip region with a shape has to take the
    // picture path.
    if (const ClipRegionView* c = TargetClipRegion(); c && c->shape) return false;
    if (SpritesIntersect(picture.x, picture.y, picture.width, picture.height)) return false;
    if (display && OpacityOf(r.colour) < 255) return false;
    const bool anyTranslucent = OpacityOf(r.colour) < 255 || (d.edge && OpacityOf(s.edgeColour) < 255) ||
                                (d.shadow && OpacityOf(s.shadowColour) < 255);
    // Each rectangle is laid over the ones before it, so with a translucent colour the edge or
    // shadow beneath would show through the box.
    return !(selected && (d.edge || d.shadow) && anyTranslucent);
}

// The four one-pixel sides of an outline.
void Sides(const Rect& b, Rect out[4]) {
    out[0] = Rect{b.x, b.y, b.width, 1};
    // The last row lies inside the box: y = 10 and height = 5 give row 14.
    out[1] = Rect{b.x, static_cast<int32_t>(b.Bottom() - 1), b.width, 1};
    out[2] = Rect{b.x, b.y, 1, b.height};
    out[3] = Rect{static_cast<int32_t>(b.Right() - 1), b.y, 1, b.height};
}

// A solid rectangle (cut to the clip) on a bitmap; a transparent colour
// tints towards it.
void FillCut(Bitmap* bitmap, const Rect& clip, const Rect& r, uint32_t colour) {
    const Rect c = Intersect(r, clip);
    if (c.Empty()) return;
    // The opacity is read from the colour before the mask 0xFFFFFF strips the bits above the 24
    // colour bits.
    const int32_t opacity = OpacityOf(colour);
    if (opacity >= 255)
        FillRect(bitmap, c.x, c.y, c.width, c.height, colour & 0xFFFFFF);
    else
        TintBitmap(bitmap, c.x, c.y, c.width, c.height, colour & 0xFFFFFF, opacity);
}

// A gradient or texture over the whole box, of which the part inside the
// clip is copied (so that a cut box shows the same pixels as a whole one).
ErrorCode PaintFill(Bitmap* bitmap, const Rect& clip, const Rect& box, const DrawStyle& s) {
    const Rect c = Intersect(box, clip);
    if (c.Empty()) return kOk;
    const Brush* texture = nullptr;
    if (s.fill == FillStyle::Texture) {
        texture = FindBrush(s.textureBrush);
        if (!texture || !texture->bitmap) return kOk;  // left unpainted
    }
    auto paint = [&](Bitmap* b, int32_t x, int32_t y) {
        if (texture) DrawTexture(b, x, y, box.width, box.height, texture->bitmap);
        else DrawGradient(b, x, y, box.width, box.height, s.gradientStart, s.gradientEnd, s.gradientAngle);
    };
    // Nothing is cut off, so the temporary bitmap can be saved.
    if (c == box) {
        paint(bitmap, box.x, box.y);
        return kOk;
    }
    if (!FitsPictureLimit(box.width, box.height)) return kErrOutOfMemory;
    // The fill depends on the full size of the box, so it is painted whole and then cut. A box at
    // x = -20 with the clip starting at 0 is copied from column 20 of this bitmap.
    BitmapHandle whole(AllocBitmap(box.width, box.height));
    if (!whole) return kErrOutOfMemory;
    paint(whole.get(), 0, 0);
    BltBitMap(whole.get(), c.x - box.x, c.y - box.y, bitmap, c.x, c.y, c.width, c.height);
    return kOk;
}

ErrorCode DrawIntoBitmap(const BoxRects& b, const BoxRequest& r, const DrawStyle& s, const DirectTarget& t) {
    // The order matters: the edge covers part of the shadow, and the box goes on top of both.
    if (!b.shadow.Empty()) FillCut(t.bitmap, t.clip, b.shadow, s.shadowColour);
    if (!b.edge.Empty()) FillCut(t.bitmap, t.clip, b.edge, s.edgeColour);
    switch (s.fill) {
        case FillStyle::None: {
            Rect sides[4];
            Sides(b.box, sides);
            for (const Rect& side : sides) FillCut(t.bitmap, t.clip, side, r.colour);
            break;
        }
        case FillStyle::Colour: FillCut(t.bitmap, t.clip, b.box, r.colour); break;
        default:
            // An error returns before ShowChanged, so the change is not reported.
            if (ErrorCode e = PaintFill(t.bitmap, t.clip, b.box, s)) return e;
            break;
    }
    // The picture rectangle spans box and decorations, so one report covers all that was drawn.
    ShowChanged(t, b.picture);
    return kOk;
}

// SelectMask and SelectAlphaChannel: the rectangles set or clear mask bits,
// or take the alpha intensity.
void DrawIntoSelection(const BoxRects& b, const DrawStyle& s) {
    const RenderTargetState& rs = CurrentRenderTarget();
    const bool toMask = rs.renderState == kRenderSelectMask;
    // With this intensity the alpha channel is left as it is.
    if (!toMask && rs.alphaIntensity == kVanillaCopy) return;
    const Rect clip = TargetClipRect();
    auto put = [&](const Rect& r) {
        const Rect c = Intersect(r, clip);
        if (c.Empty()) return;
        // In mask mode kMaskVisible sets the bits and any other mode clears them. Colours play no
        // part in either selection.
        if (toMask && rs.mask) SetMaskRect(rs.mask, c.x, c.y, c.width, c.height, rs.maskMode == kMaskVisible);
        else if (!toMask && rs.alpha) FillAlphaRect(rs.alpha, c.x, c.y, c.width, c.height, rs.alphaIntensity);
    };
    if (!b.shadow.Empty()) put(b.shadow);
    if (!b.edge.Empty()) put(b.edge);
    // An outline touches only its four sides. For the alpha channel, a gradient or texture counts
    // as a solid box and takes the one intensity.
    if (s.fill == FillStyle::None) {
        Rect sides[4];
        Sides(b.box, sides);
        for (const Rect& side : sides) put(side);
    } else if (s.fill == FillStyle::Colour || !toMask) {
        put(b.box);  // gradients and textures leave a mask alone
    }
}

ShapeRequest AsShape(const BoxRequest& r) {
    ShapeRequest s;
    s.geometry.kind = ShapeKind::Box;
    s.geometry.width = r.width;
    s.geometry.height = r.height;
    // Values above 100 are capped; zero and below pass unchanged.
    s.geometry.roundness = std::min(r.roundness, 100);
    s.geometry.rotation = NormaliseAngle(r.rotation);
    // The position is handed on unresolved, as the caller gave it, because Place keeps its
    // resolved values to itself.
    s.x = r.x;
    s.y = r.y;
    s.colour = r.colour;
    return s;
}

}  // namespace

ErrorCode DrawBox(const BoxRequest& r, const DrawStyle& s, RenderPath path) {
    // A caller that asks for the picture path gets it even for a plain rectangle.
    if (!IsRectangle(r, s) || path == RenderPath::Picture) return DrawShape(AsShape(r), s, path);
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    const Decoration d = DecorationOf(s);
    const BoxRects b = Place(r, d);
    // Needs the placed picture rectangle for the sprite test, so it follows Place. The path is
    // forced to Picture here, whatever the caller passed.
    if (!DrawsDirect(r, s, d, b.picture)) return DrawShape(AsShape(r), s, RenderPath::Picture);
    const int32_t state = RenderState();
    // Mask and alpha selections are written through the render target state and need no bitmap
    // target.
    if (state == kRenderSelectMask || state == kRenderSelectAlphaChannel) {
        DrawIntoSelection(b, s);
        return kOk;
    }
    DirectTarget t;
    // Without a bitmap to draw on, the call succeeds and draws nothing.
    if (!BitmapTarget(&t)) return kOk;
    return DrawIntoBitmap(b, r, s, t);
}

}  // namespace kal
