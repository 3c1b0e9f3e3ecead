/*
 * Draws a line by one of two routes. DrawLine resolves the ends and sends plain one-pixel lines
 * straight into a selected mask, alpha channel or brush, or into the display when nothing there
 * needs blending, a shaped clip or sprite handling. Other lines go to DrawPicture, which builds a
 * separate picture from shadow, edge and line layers and hands it over for placing.
 * PrepareTargetDrawing has to succeed before the target's state is read.
 */
#include "draw/line.h"

#include <algorithm>
#include <vector>

#include "draw/coverage.h"
#include "draw/decoration.h"
#include "draw/direct_target.h"
#include "draw/line_raster.h"
#include "draw/pen.h"
#include "draw/shape_picture.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/position.h"

namespace kal {

namespace {

// The resolved ends in 64 bits, so that differences between far apart coordinates cannot overflow.
struct Ends {
    int64_t x1, y1, x2, y2;
};

// Straight into a bitmap target: the display (one-pixel opaque lines) or a
// selected brush.
void DrawIntoBitmap(const Ends& e, uint32_t colour, bool antiAlias, DirectTarget& t) {
    PenTarget target = t.Pen();
    const Pen pen{colour, OpacityOf(colour)};
    // The walk's opacity is scaled by the pen's: 128 from the walk with a pen of 128 gives 128 *
    // 128 / 255 = 64.
    auto plot = [&](int32_t x, int32_t y, int32_t opacity) {
        PlotPenPixel(x, y, opacity * pen.opacity / 255, pen, target);
    };
    if (antiAlias) WalkLineAntiAliased(e.x1, e.y1, e.x2, e.y2, t.clip, plot);
    else WalkLine(e.x1, e.y1, e.x2, e.y2, 1, t.clip, plot);
    // The size is the distance plus 2: one for the end pixel and one for the neighbour that an
    // anti-aliased walk also touches. A line from x 10 to 20 reports 12 columns, 10 to 21.
    // Clamping keeps far ends within 32 bits.
    const int64_t x0 = std::min(e.x1, e.x2), y0 = std::min(e.y1, e.y2);
    const Rect bounds{static_cast<int32_t>(std::max<int64_t>(x0, INT32_MIN)),
                      static_cast<int32_t>(std::max<int64_t>(y0, INT32_MIN)),
                      static_cast<int32_t>(std::min<int64_t>(std::max(e.x1, e.x2) - x0 + 2, INT32_MAX)),
                      static_cast<int32_t>(std::min<int64_t>(std::max(e.y1, e.y2) - y0 + 2, INT32_MAX))};
    ShowChanged(t, bounds);
}

// Into a selected mask (bits by the mask mode) or alpha channel (the
// intensity; 255 with VANILLACOPY).
void DrawIntoSelection(const Ends& e, bool antiAlias) {
    const RenderTargetState& rs = CurrentRenderTarget();
    const Rect clip = TargetClipRect();
    const ClipRegionView* region = TargetClipRegion();
    auto allowed = [&](int32_t x, int32_t y) {
        if (!clip.Contains(Rect{x, y, 1, 1})) return false;
        if (!region || !region->shape) return true;
        // The region's shape has its own origin, so the pixel is moved into shape coordinates and
        // checked against the shape's size before its bit is read.
        const int32_t sx = x - region->x, sy = y - region->y;
        return sx >= 0 && sy >= 0 && sx < region->shape->width && sy < region->shape->height &&
               MaskBit(*region->shape, sx, sy);
    };
    if (rs.renderState == kRenderSelectMask) {
        if (!rs.mask) return;
        // The opacity is ignored because a mask bit is either set or cleared; for the same reason
        // this branch always uses the plain walk.
        auto plot = [&](int32_t x, int32_t y, int32_t) {
            if (allowed(x, y) && x < rs.mask->width && y < rs.mask->height)
                SetMaskBit(*rs.mask, x, y, rs.maskMode == kMaskVisible);
        };
        WalkLine(e.x1, e.y1, e.x2, e.y2, 1, clip, plot);
        return;
    }
    AlphaChannel* a = rs.alpha;
    if (!a) return;
    const bool vanilla = rs.alphaIntensity == kVanillaCopy;
    const int32_t value = vanilla ? 255 : rs.alphaIntensity;
    auto plot = [&](int32_t x, int32_t y, int32_t opacity) {
        if (!allowed(x, y) || x >= a->width || y >= a->height || opacity <= 0) return;
        uint8_t& d = a->data[static_cast<int64_t>(y) * a->bytesPerRow + x];
        // Partial opacity moves the old value towards the new one: 100 towards 200 at 128 gives
        // 150. Full opacity is stored directly, since the shift divides by 256 and would stop at
        // 199.
        d = static_cast<uint8_t>(opacity >= 255 ? value : d + (((value - d) * opacity) >> 8));
    };
    // Partial coverage is used just for vanilla copy; a set intensity is written unchanged to each
    // pixel of the line.
    if (antiAlias && vanilla) WalkLineAntiAliased(e.x1, e.y1, e.x2, e.y2, clip, plot);
    else WalkLine(e.x1, e.y1, e.x2, e.y2, 1, clip, plot);
}

// One layer of a composed line: the line (thickness t) at an offset.
struct LineLayer {
    int32_t dx, dy, thickness;
    Pen pen;
};

// A composed line: a picture of the line's box grown by the thickness
// (and the edge), the rasteriser's line as coverage for each layer; the
// shadow is a copy of the edged line moved by the shadow distance.
ErrorCode DrawPicture(Ends e, uint32_t colour, int32_t thickness, const DrawStyle& s) {
    const Decoration d = DecorationOf(s);
    // Room added on every side of the line's box. With thickness 5 and edge 2 it is 7, so a
    // horizontal line from x 0 to 10 gets a box of 25 by 15.
    const int32_t grow = thickness + d.edge;
    // A far line is cut to the area it can reach first.
    const Rect area = TargetClipRect();
    if (area.Empty()) return kOk;
    // The margin includes the shadow distance, so a line outside the area is kept while its shadow
    // may still reach in. A line with nothing left counts as drawn, not as an error.
    if (!CutLineToArea(&e.x1, &e.y1, &e.x2, &e.y2, area, grow + d.shadow + 2)) return kOk;
    const int64_t left = std::min(e.x1, e.x2) - grow, top = std::min(e.y1, e.y2) - grow;
    const int64_t w = std::max(e.x1, e.x2) - std::min(e.x1, e.x2) + 1 + 2 * static_cast<int64_t>(grow);
    const int64_t h = std::max(e.y1, e.y2) - std::min(e.y1, e.y2) + 1 + 2 * static_cast<int64_t>(grow);
    // Compared in 64 bits, before the sides are narrowed for the layout and the rasteriser.
    if (w > kMaxShapeSide || h > kMaxShapeSide) return kErrOutOfMemory;
    // The box already has room for the edge: only the shadow is laid out.
    const DecoratedLayout l =
        LayOutDecorations(static_cast<int32_t>(w), static_cast<int32_t>(h), Decoration{0, d.shadow, d.direction});
    ShapePicture pic;
    // An alpha channel is requested as soon as one layer can produce partly transparent pixels.
    const bool alpha = s.AntiAlias() || OpacityOf(colour) < 255 || (d.edge && OpacityOf(s.edgeColour) < 255) ||
                       (d.shadow && OpacityOf(s.shadowColour) < 255);
    if (ErrorCode err = NewShapePicture(static_cast<int32_t>(left + l.left), static_cast<int32_t>(top + l.top),
                                        l.width, l.height, alpha, &pic))
        return err;
    std::vector<LineLayer> layers;
    // The edge is a thicker line beneath the real one: thickness 5 with edge 2 is drawn 9 wide,
    // which leaves 2 pixels showing on either side.
    const int32_t edged = thickness + 2 * d.edge;
    // Layers are plotted in the order they are pushed, so the shadow must come first and the line
    // itself last.
    if (d.shadow) layers.push_back({l.shadowX, l.shadowY, edged, Pen{s.shadowColour, OpacityOf(s.shadowColour)}});
    if (d.edge) layers.push_back({l.edgedX, l.edgedY, edged, Pen{s.edgeColour, OpacityOf(s.edgeColour)}});
    layers.push_back({l.edgedX, l.edgedY, thickness, Pen{colour, OpacityOf(colour)}});
    PenTarget target{pic.bitmap.get(), pic.mask.get(), pic.alpha.get(), Rect{0, 0, pic.width, pic.height}};
    for (const LineLayer& layer : layers) {
        CoverageRequest c;
        // Ends are made relative to the ungrown layout's box, so the smaller coordinate lands at
        // grow. The layer's offset is added later, when the coverage is plotted.
        c.from = Point{static_cast<int32_t>(e.x1 - left), static_cast<int32_t>(e.y1 - top)};
        c.to = Point{static_cast<int32_t>(e.x2 - left), static_cast<int32_t>(e.y2 - top)};
        c.width = static_cast<int32_t>(w), c.height = static_cast<int32_t>(h);
        c.thickness = layer.thickness;
        c.antiAlias = s.AntiAlias();
        CoverageView cov;
        if (ErrorCode err = Rasterise(c, &cov)) return err;
        PlotCoverage(cov, layer.dx + cov.originX, layer.dy + cov.originY, layer.pen, target);
    }
    return PlaceShapePicture(std::move(pic), ShapeKind::Line);
}

bool Decorated(const DrawStyle& s) { return s.HasEdge() || s.HasShadow(); }

}  // namespace

ErrorCode DrawLine(const LineRequest& r, const DrawStyle& s, RenderPath path) {
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    const Ends e{ResolveX(r.x1, 1, 0), ResolveY(r.y1, 1, 0), ResolveX(r.x2, 1, 0), ResolveY(r.y2, 1, 0)};
    const int32_t thickness = std::max(r.thickness, 1);
    // Thick or decorated lines, and calls with another render path, skip the direct routes.
    if (path == RenderPath::Auto && thickness == 1 && !Decorated(s)) {
        const int32_t state = RenderState();
        const ClipRegionView* region = TargetClipRegion();
        const bool shaped = region && region->shape;
        DirectTarget t;
        if (state == kRenderSelectMask || state == kRenderSelectAlphaChannel) {
            DrawIntoSelection(e, s.AntiAlias());
            return kOk;
        }
        // If BitmapTarget gives no target, control falls through to the composed picture instead
        // of failing.
        if (state == kRenderSelectBrush && BitmapTarget(&t)) {
            DrawIntoBitmap(e, r.colour, s.AntiAlias(), t);
            return kOk;
        }
        const int64_t x0 = std::min(e.x1, e.x2), y0 = std::min(e.y1, e.y2);
        const bool underSprite = SpritesIntersect(static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                                                  static_cast<int32_t>(std::min<int64_t>(std::max(e.x1, e.x2) - x0 + 1, INT32_MAX)),
                                                  static_cast<int32_t>(std::min<int64_t>(std::max(e.y1, e.y2) - y0 + 1, INT32_MAX)));
        // Direct display drawing needs all of these together; one translucent colour, shaped
        // region, anti-alias bit or sprite in the line's box is enough to require the picture.
        if (state == kRenderDisplay && OpacityOf(r.colour) >= 255 && !shaped && !s.AntiAlias() && !underSprite &&
            BitmapTarget(&t)) {
            DrawIntoBitmap(e, r.colour, false, t);
            return kOk;
        }
    }
    return DrawPicture(e, r.colour, thickness, s);
}

}  // namespace kal
