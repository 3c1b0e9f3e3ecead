/*
 * Builds a rectangle of a picture in one shared buffer, g_compose, painting background, layers in
 * stack order and then sprites, each over what came before. RedrawRect is the core: RefreshRect
 * and ComposeInto cut their rectangle first, call it, then copy the result out of the buffer to
 * the window or a caller's bitmap. The buffer is addressed with picture coordinates and reused by
 * every picture, so its content counts only until the next redraw.
 */
#include "scene/compose.h"

#include <algorithm>
#include <cstdio>

#include "display/display.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"
#include "scene/dirty_region.h"
#include "scene/layer_blend.h"
#include "scene/layer_graphics.h"
#include "scene/layer_stack.h"
#include "scene/layer_tint.h"

namespace kal {

namespace {

BitmapHandle g_compose;
SpriteCompositor g_sprites;
ComposeStats g_stats;

// Auto picks the display's background only while pic is the displayed picture. A null result, as
// when Display is forced while no display is open, makes CopyBackground leave the area black.
const Bitmap* BackgroundOf(BGPic* pic, BackgroundSource source) {
    const bool display = source == BackgroundSource::Display ||
                         (source == BackgroundSource::Auto && pic == DisplayedBGPic());
    if (display) return DisplayIsOpen() ? DisplayBackground() : nullptr;
    return pic->bitmap;
}

void CopyBackground(const Bitmap* bg, const Rect& r, Bitmap* dst) {
    // What the background does not cover (a picture larger than the
    // display's background) is black rather than what was composed before.
    if (!bg || !Bounds(bg->width, bg->height).Contains(r)) FillRect(dst, r.x, r.y, r.width, r.height, 0);
    if (bg) BltBitMap(bg, r.x, r.y, dst, r.x, r.y, r.width, r.height);
}

// The clip region of the target picture: its rectangle limits the layers.
const ClipRegionView* ActiveClip() {
    const BGPic* target = TargetPicture();
    return target ? target->clipRegion : nullptr;
}

// Paints the part of one layer that lies in area. A layer whose graphics or tinted bitmap can't be
// had is skipped, and the layers above it are still drawn.
void DrawLayer(Layer& l, const Rect& area, Bitmap* dst, const ClipShape* shape) {
    const Rect part = Intersect(l.Bounds(), area);
    if (part.Empty()) return;
    LayerGraphics g;
    if (GetLayerGraphics(l, &g)) return;  // the object vanished: nothing to show
    const Bitmap* bitmap = g.bitmap;
    if (l.tintLevel != 0) {
        bitmap = TintedBitmap(l, g);
        if (!bitmap) return;
    }
    const LayerSource src{bitmap, g.mask, g.alpha, g.width, g.height};
    // Turns the picture position of part into a position in the layer's graphics. A layer at x =
    // -10 with srcX 0, drawn from picture column 0, is read from column 10. The sums are 64-bit so
    // that extreme coordinates can't wrap before the range test.
    const int64_t sx = static_cast<int64_t>(part.x) - l.x + l.srcX, sy = static_cast<int64_t>(part.y) - l.y + l.srcY;
    if (sx < 0 || sy < 0 || sx > INT32_MAX || sy > INT32_MAX) return;
    const BlitRect r{static_cast<int32_t>(sx), static_cast<int32_t>(sy), part.width, part.height, part.x, part.y};
    DrawLayerPart(src, r, dst, 255 - l.transparency, shape);
    // Counted per layer, so stacked layers can push layerPixels above pixels.
    g_stats.layerPixels += static_cast<int64_t>(part.width) * part.height;
}

void ComposeLayers(const BGPic* pic, Rect area, Bitmap* dst, bool useClip) {
    const LayerStack* stack = StackOf(pic);
    if (!stack) return;
    // The clip region comes from the target picture, even when pic is another one.
    const ClipRegionView* clip = useClip ? ActiveClip() : nullptr;
    ClipShape shape;
    if (clip) {
        area = Intersect(area, Rect{clip->x, clip->y, clip->width, clip->height});
        if (area.Empty()) return;
        shape = ClipShape{clip->shape, clip->x, clip->y};
    }
    for (const std::unique_ptr<Layer>& l : stack->All()) {
        if (l->hidden || l->pending || l->type == ObjectType::NoObject) continue;
        // A clip region without shape bits limits layers by its rectangle alone, which area
        // already holds.
        DrawLayer(*l, area, dst, shape.bits ? &shape : nullptr);
    }
}

}  // namespace

Bitmap* ComposeBuffer() { return g_compose.get(); }

bool EnsureComposeBuffer(int32_t w, int32_t h) {
    if (g_compose && g_compose->width >= w && g_compose->height >= h) return true;
    // Width and height grow separately: a 640 x 480 buffer asked for 320 x 600 becomes 640 x 600.
    // The old pixels are not carried over, and pointers obtained from ComposeBuffer before the
    // growth are no longer valid.
    const int32_t nw = std::max(w, g_compose ? g_compose->width : 0);
    const int32_t nh = std::max(h, g_compose ? g_compose->height : 0);
    BitmapHandle grown(AllocBitmap(nw, nh));
    if (!grown) return false;
    g_compose = std::move(grown);
    return true;
}

void FreeComposeBuffer() {
    g_compose.reset();
    FreeLayerBlendScratch();
}

ComposeStats GetComposeStats() { return g_stats; }
void ResetComposeStats() { g_stats = ComposeStats{}; }

void SetSpriteCompositor(const SpriteCompositor* compositor) {
    g_sprites = compositor ? *compositor : SpriteCompositor{};
}

void RedrawRect(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h, const RedrawOptions& options) {
    if (w <= 0 || h <= 0) {
        std::fputs("ERROR! REDRAW CALLED WITH WIDTH/HEIGHT <= 0\n", stdout);
        return;
    }
    if (x < 0 || y < 0) {
        std::fputs("ERROR! REDRAW CALLED WITH NEGATIVE X/Y COORDINATES\n", stdout);
        return;
    }
    if (!pic) return;
    Rect r{x, y, w, h};
    if (!ClipToPicture(r, pic->width, pic->height)) return;
    if (!EnsureComposeBuffer(pic->width, pic->height)) return;
    Bitmap* dst = g_compose.get();
    ++g_stats.redraws;
    g_stats.pixels += static_cast<int64_t>(r.width) * r.height;
    // With spritesOnly the sprites go over whatever the buffer already holds in r.
    if (!options.spritesOnly) {
        CopyBackground(BackgroundOf(pic, options.background), r, dst);
        ComposeLayers(pic, r, dst, options.useClipRegion);
    }
    if (!options.noSprites && g_sprites.drawSprites) g_sprites.drawSprites(pic, r, dst);
}

void RefreshRect(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!pic) return;
    Rect r{x, y, w, h};
    // Cutting here first lets a rectangle that starts left of or above the picture through: x = -5
    // with width 20 becomes x = 0 with width 15, where RedrawRect would refuse the negative x.
    if (!ClipToPicture(r, pic->width, pic->height)) return;
    RedrawRect(pic, r.x, r.y, r.width, r.height);
    if (pic == DisplayedBGPic() && g_compose) PresentBitmap(g_compose.get(), r.x, r.y, r.x, r.y, r.width, r.height);
}

void RefreshRegion(BGPic* pic, const DirtyRegion& region) {
    for (const Rect& r : region.Rects()) RefreshRect(pic, r);
}

void ComposeInto(BGPic* pic, Rect r, Bitmap* dst, int32_t dx, int32_t dy, const RedrawOptions& options) {
    if (!pic || !dst) return;
    // Cut to the picture and to dst, moving both corners along.
    BlitRect b{r.x, r.y, r.width, r.height, dx, dy};
    if (!ClipBlitRect(b, Bounds(pic->width, pic->height), Bounds(dst->width, dst->height))) return;
    RedrawRect(pic, b.srcX, b.srcY, b.w, b.h, options);
    if (g_compose) BltBitMap(g_compose.get(), b.srcX, b.srcY, dst, b.dstX, b.dstY, b.w, b.h);
}

}  // namespace kal
