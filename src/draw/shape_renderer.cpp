#include "draw/shape_renderer.h"

#include <vector>

#include "draw/coverage.h"
#include "draw/decoration.h"
#include "draw/direct_target.h"
#include "draw/pen.h"
#include "draw/shape_picture.h"
#include "draw/solid_fill.h"
#include "imaging/bgpic_fill.h"
#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_select.h"
#include "imaging/position.h"

namespace kal {

namespace {

// One of shadow, edge and shape: an outline, where it lies in the picture,
// and the pen it is drawn with.
struct ShapeLayer {
    const ShapeOutline* outline = nullptr;
    int32_t x = 0, y = 0;
    Pen pen;
};

struct Rendering {
    ShapeOutline shape, edged;
    BitmapHandle fill;  // gradient or texture, the shape's size
    std::vector<ShapeLayer> layers;
    Rect picture;       // on the target
    bool filled = true;
    int32_t thickness = 1;
    bool antiAlias = false;
    bool translucent = false;  // any layer below full opacity
};

// The shape's own outline; thick outlines grow the picture by the
// thickness and move the outline in by half of it.
ErrorCode BuildShape(const ShapeSpec& geometry, const DrawStyle& style, const Decoration& d, Rendering* r) {
    r->filled = style.fill != FillStyle::None;
    r->thickness = r->filled ? 1 : style.outlineThickness;
    const int32_t thick = r->thickness > 1 ? r->thickness : 0;
    if (!ShapeSizeFits(geometry, d.edge + thick)) return kErrOutOfMemory;
    r->shape = BuildOutline(geometry, 0);
    if (thick) {
        r->shape.width += thick;
        r->shape.height += thick;
        for (Point& p : r->shape.points) p.x += thick / 2, p.y += thick / 2;
    }
    if (d.edge) r->edged = BuildOutline(geometry, d.edge);
    return kOk;
}

// The gradient or texture the shape's pixels come from; false when the
// texture brush does not exist (the shape is then left unpainted).
ErrorCode MakeFill(const DrawStyle& style, Rendering* r, bool* paint) {
    *paint = true;
    if (style.fill != FillStyle::Gradient && style.fill != FillStyle::Texture) return kOk;
    const Brush* texture = nullptr;
    if (style.fill == FillStyle::Texture) {
        texture = FindBrush(style.textureBrush);
        if (!texture || !texture->bitmap) {
            *paint = false;
            return kOk;
        }
    }
    const int32_t w = static_cast<int32_t>(r->shape.width), h = static_cast<int32_t>(r->shape.height);
    r->fill.reset(AllocBitmap(w, h));
    if (!r->fill) return kErrOutOfMemory;
    if (texture)
        DrawTexture(r->fill.get(), 0, 0, w, h, texture->bitmap);
    else
        DrawGradient(r->fill.get(), 0, 0, w, h, style.gradientStart, style.gradientEnd, style.gradientAngle);
    return kOk;
}

// Where the layers go in the picture, and the picture on the target.
ErrorCode LayOut(const ShapeRequest& req, const DrawStyle& style, const Decoration& d, Rendering* r) {
    bool paint = true;
    if (ErrorCode e = MakeFill(style, r, &paint)) return e;
    const int32_t w = static_cast<int32_t>(r->shape.width), h = static_cast<int32_t>(r->shape.height);
    const DecoratedLayout l = LayOutDecorations(w, h, d);
    const int64_t x = static_cast<int64_t>(ResolveX(req.x, w, 0)) + req.offsetX + l.left;
    const int64_t y = static_cast<int64_t>(ResolveY(req.y, h, 0)) + req.offsetY + l.top;
    // A shape beyond the coordinate plane reaches no target: nothing to draw.
    if (x < INT32_MIN || y < INT32_MIN || x > INT32_MAX - l.width || y > INT32_MAX - l.height) return kOk;
    r->picture = Rect{static_cast<int32_t>(x), static_cast<int32_t>(y), l.width, l.height};
    const ShapeOutline* edged = d.edge ? &r->edged : &r->shape;
    if (d.shadow) r->layers.push_back({edged, l.shadowX, l.shadowY, Pen{style.shadowColour, OpacityOf(style.shadowColour)}});
    if (d.edge) r->layers.push_back({edged, l.edgedX, l.edgedY, Pen{style.edgeColour, OpacityOf(style.edgeColour)}});
    if (paint) {
        Pen pen{req.colour, OpacityOf(req.colour), r->fill.get(), 0, 0};
        r->layers.push_back({&r->shape, l.shapeX, l.shapeY, pen});
    }
    r->antiAlias = style.AntiAlias();
    for (const ShapeLayer& layer : r->layers) r->translucent |= layer.pen.opacity < 255;
    return kOk;
}

// Draws one layer with its top-left at (x, y) of the target.
ErrorCode DrawLayer(const Rendering& r, const ShapeLayer& layer, int32_t x, int32_t y, PenTarget& target) {
    Pen pen = layer.pen;
    pen.sourceX = x, pen.sourceY = y;
    const int32_t w = static_cast<int32_t>(layer.outline->width), h = static_cast<int32_t>(layer.outline->height);
    if (r.filled && !r.antiAlias && !pen.source && pen.opacity >= 255 &&
        FillOutlineInto(target, x, y, w, h, layer.outline->points, pen.colour))
        return kOk;
    CoverageRequest c;
    c.outline = &layer.outline->points;
    c.width = w, c.height = h;
    c.fill = r.filled;
    c.thickness = r.thickness;
    c.antiAlias = r.antiAlias;
    CoverageView cov;
    if (ErrorCode e = Rasterise(c, &cov)) return e;
    PlotCoverage(cov, x + cov.originX, y + cov.originY, pen, target);
    return kOk;
}

// Drawing the layers straight onto the target gives the picture's pixels.
bool CanDrawDirect(const Rendering& r, DirectTarget* target) {
    if (!BitmapTarget(target)) return false;
    if (SpritesIntersect(r.picture.x, r.picture.y, r.picture.width, r.picture.height)) return false;
    return r.layers.size() <= 1 || (!r.antiAlias && !r.translucent);
}

ErrorCode DrawDirect(const Rendering& r, DirectTarget& t) {
    // Nothing beyond the picture's box, as the picture would cut it.
    PenTarget pen = t.Pen();
    pen.clip = Intersect(pen.clip, r.picture);
    for (const ShapeLayer& layer : r.layers)
        if (ErrorCode e = DrawLayer(r, layer, r.picture.x + layer.x, r.picture.y + layer.y, pen)) return e;
    ShowChanged(t, r.picture);
    return kOk;
}

ErrorCode DrawPicture(const Rendering& r, ShapeKind kind) {
    ShapePicture pic;
    const bool alpha = r.antiAlias || r.translucent;
    if (ErrorCode e = NewShapePicture(r.picture.x, r.picture.y, r.picture.width, r.picture.height, alpha, &pic))
        return e;
    PenTarget target{pic.bitmap.get(), pic.mask.get(), pic.alpha.get(), Rect{0, 0, pic.width, pic.height}};
    for (const ShapeLayer& layer : r.layers)
        if (ErrorCode e = DrawLayer(r, layer, layer.x, layer.y, target)) return e;
    return PlaceShapePicture(std::move(pic), kind);
}

}  // namespace

ErrorCode DrawShape(const ShapeRequest& req, const DrawStyle& style, RenderPath path) {
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    const Decoration d = DecorationOf(style);
    Rendering r;
    if (ErrorCode e = BuildShape(req.geometry, style, d, &r)) return e;
    if (ErrorCode e = LayOut(req, style, d, &r)) return e;
    if (r.picture.Empty()) return kOk;
    DirectTarget direct;
    if (path == RenderPath::Auto && CanDrawDirect(r, &direct)) return DrawDirect(r, direct);
    return DrawPicture(r, req.geometry.kind);
}

}  // namespace kal
