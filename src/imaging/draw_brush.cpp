// The draw dispatcher: clipping, sprites on top, shaped clip regions and
// redirection into a selected mask or alpha channel.
#include "imaging/draw_brush.h"

#include <algorithm>

#include "imaging/blit.h"
#include "imaging/clip.h"
#include "imaging/draw_target.h"

namespace kal {

namespace {

// Bounds-checked reads: a mask or alpha channel smaller than its picture
// reads as transparent outside its own size.
bool BitAt(const Mask* m, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m->width && y < m->height && MaskBit(*m, x, y);
}
uint8_t AlphaAt(const AlphaChannel* a, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= a->width || y >= a->height) return 0;
    return a->data[static_cast<int64_t>(y) * a->bytesPerRow + x];
}

// Builds in the clip scratch the mask or alpha channel that stands in for
// the picture's own for this draw: the picture's coverage AND the clip
// shape, laid over the source. False when the scratch cannot grow.
bool ApplyClipShape(const BlitRect& r, int32_t srcW, const ClipRegionView& clip, const Mask*& mask,
                    const AlphaChannel*& alpha, Mask& tmpMask, AlphaChannel& tmpAlpha) {
    const int64_t rows = static_cast<int64_t>(r.srcY) + r.h;
    const Mask* shape = clip.shape;
    auto clipBit = [&](int32_t i, int32_t j) {
        return BitAt(shape, r.dstX - clip.x + i, r.dstY - clip.y + j);
    };
    if (alpha) {
        uint8_t* buf = ClipScratchFor(static_cast<size_t>(rows * srcW));
        if (!buf) return false;
        for (int32_t j = 0; j < r.h; ++j) {
            const int32_t y = r.srcY + j;
            uint8_t* row = buf + static_cast<int64_t>(y) * srcW;
            for (int32_t i = 0; i < r.w; ++i) {
                const int32_t x = r.srcX + i;
                row[x] = clipBit(i, j) ? AlphaAt(alpha, x, y) : 0;
            }
        }
        tmpAlpha = AlphaChannel{buf, srcW, static_cast<int32_t>(rows), srcW, true};
        alpha = &tmpAlpha;
        return true;
    }
    const int32_t bpr = MaskBytesPerRow(srcW);
    uint8_t* buf = ClipScratchFor(static_cast<size_t>(rows * bpr));
    if (!buf) return false;
    tmpMask = Mask{buf, srcW, static_cast<int32_t>(rows), bpr};
    for (int32_t j = 0; j < r.h; ++j)
        for (int32_t i = 0; i < r.w; ++i) {
            const int32_t x = r.srcX + i, y = r.srcY + j;
            SetMaskBit(tmpMask, x, y, clipBit(i, j) && (!mask || BitAt(mask, x, y)));
        }
    mask = &tmpMask;
    return true;
}

// Step 5: draw by render state.
void DrawByRenderState(const Bitmap* src, const BlitRect& r, Bitmap* dst, int32_t flags,
                       const Mask* mask, const AlphaChannel* alpha) {
    const RenderTargetState& rs = CurrentRenderTarget();
    const int32_t state = (flags & kDrawIgnoreSelection) ? kRenderDisplay : rs.renderState;
    const int32_t sx = r.srcX, sy = r.srcY, dx = r.dstX, dy = r.dstY, w = r.w, h = r.h;
    if (state == kRenderSelectMask) {
        const bool set = rs.maskMode == kMaskVisible;
        if (mask)
            CopyMaskRect(mask, sx, sy, rs.mask, dx, dy, w, h, set);
        else if (alpha)
            MaskFromAlpha(alpha, sx, sy, rs.mask, dx, dy, w, h, rs.maskMode);
        else
            SetMaskRect(rs.mask, dx, dy, w, h, set);
    } else if (state == kRenderSelectAlphaChannel) {
        const int32_t intensity = rs.alphaIntensity;
        if (mask) {
            if (intensity != kVanillaCopy) AlphaFromMask(mask, sx, sy, rs.alpha, dx, dy, w, h, intensity);
        } else if (alpha) {
            CopyAlphaRect(alpha, sx, sy, rs.alpha, dx, dy, w, h,
                          intensity == kVanillaCopy ? kAlphaCopy : kAlphaValueNonZero, intensity);
        } else if (intensity != kVanillaCopy) {
            FillAlphaRect(rs.alpha, dx, dy, w, h, intensity);
        }
    } else if (mask) {
        BltMask(src, sx, sy, dst, dx, dy, w, h, mask);
    } else if (alpha) {
        BltAlphaBitmap(src, sx, sy, dst, dx, dy, w, h, alpha);
    } else {
        BltBitMap(src, sx, sy, dst, dx, dy, w, h);
    }
}

}  // namespace

void DrawBrush(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
               int32_t w, int32_t h, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
               int32_t flags, const Mask* mask, const AlphaChannel* alpha) {
    if (!src || sx < 0 || sy < 0) return;
    if (alpha) mask = nullptr;  // a picture never carries both
    // Never read past the source record, whatever size the caller names.
    srcW = std::min(srcW, src->width);
    srcH = std::min(srcH, src->height);
    BlitRect r{sx, sy, w, h, dx, dy};
    if (!ClipBlit(r, srcW, srcH, dstW, dstH, !(flags & kDrawNoClipRegion))) return;
    const SceneHooks& scene = CurrentSceneHooks();

    // Sprites stay on top: compose the rectangle with the new drawing under them.
    if (!(flags & kDrawDirect) && SpritesIntersect(r.dstX, r.dstY, r.w, r.h) && scene.composeBuffer &&
        scene.redrawRect) {
        Bitmap* compose = scene.composeBuffer();
        if (!compose) return;
        const int32_t inner = (flags | kDrawDirect) & ~(kDrawToBackground | kDrawLayerRefresh);
        if (flags & kDrawToBackground) {
            Bitmap* bg = scene.displayBackground ? scene.displayBackground() : nullptr;
            if (bg)
                DrawBrush(src, r.srcX, r.srcY, bg, r.dstX, r.dstY, r.w, r.h, srcW, srcH, bg->width,
                          bg->height, inner, mask, alpha);
            scene.redrawRect(r.dstX, r.dstY, r.w, r.h, kRedrawAll);
        } else {
            scene.redrawRect(r.dstX, r.dstY, r.w, r.h, kRedrawNoSprites);
            DrawBrush(src, r.srcX, r.srcY, compose, r.dstX, r.dstY, r.w, r.h, srcW, srcH,
                      compose->width, compose->height, inner, mask, alpha);
            scene.redrawRect(r.dstX, r.dstY, r.w, r.h, kRedrawSpritesOnly);
        }
        DrawBrush(compose, r.dstX, r.dstY, dst, r.dstX, r.dstY, r.w, r.h, compose->width,
                  compose->height, dstW, dstH, kDrawNoClipRegion | kDrawDirect | kDrawIgnoreSelection,
                  nullptr, nullptr);
        return;
    }

    // Shaped clip region: coverage AND shape, for this draw only.
    Mask tmpMask;
    AlphaChannel tmpAlpha;
    TargetPictureView target;
    if (!(flags & kDrawNoClipRegion) && GetTargetPicture(&target) && target.clip && target.clip->shape) {
        if (!ApplyClipShape(r, srcW, *target.clip, mask, alpha, tmpMask, tmpAlpha)) return;
    }

    // Destination: the display background or the composed scene.
    Bitmap* remembered = nullptr;
    if (!dst) {
        const bool layers = LayersEnabled();
        if ((flags & kDrawToBackground) && !layers && scene.displayBackground) {
            dst = remembered = scene.displayBackground();
        } else if (layers && (flags & kDrawLayerRefresh)) {
            if (scene.redrawRect) scene.redrawRect(r.dstX, r.dstY, r.w, r.h, kRedrawAll);
            remembered = scene.composeBuffer ? scene.composeBuffer() : nullptr;
            if (remembered) BltBitMap(remembered, r.dstX, r.dstY, nullptr, r.dstX, r.dstY, r.w, r.h);
            return;
        }
    }
    DrawByRenderState(src, r, dst, flags, mask, alpha);
    if (remembered) BltBitMap(remembered, r.dstX, r.dstY, nullptr, r.dstX, r.dstY, r.w, r.h);
}

}  // namespace kal
