/*
 * Plots, reads and clears on whichever target is current, with the render state choosing between
 * brush, mask, alpha channel, display and background picture. Plotting and reading first resolve
 * the coordinates and test them against the clip rectangle and clip shape, then branch on the
 * state. Plotting and clearing call PrepareTargetDrawing before they look at the state, and stop
 * at its error. In the mask and alpha states the value written comes from the state itself, not
 * from the colour argument.
 */
#include "draw/pixels.h"

#include <algorithm>

#include "draw/colours.h"
#include "draw/direct_target.h"
#include "runtime/error_codes.h"
#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/position.h"
#include "display/display.h"

namespace kal {

namespace {

// Inside the target (or its clip region) and on a set bit of its shape.
bool Reachable(int32_t x, int32_t y) {
    if (!TargetClipRect().Contains(Rect{x, y, 1, 1})) return false;
    const ClipRegionView* c = TargetClipRegion();
    // Without a shape the rectangle test above has already decided. With one, the point is made
    // relative to the region's corner, and a point beyond the shape's own size counts as clear.
    if (!c || !c->shape) return true;
    const int32_t sx = x - c->x, sy = y - c->y;
    return sx >= 0 && sy >= 0 && sx < c->shape->width && sy < c->shape->height && MaskBit(*c->shape, sx, sy);
}

// Accepts a null bitmap and answers false, so callers can pass a target lookup straight in.
bool InBitmap(const Bitmap* b, int32_t x, int32_t y) {
    return b && b->pixels && x >= 0 && y >= 0 && x < b->width && y < b->height;
}

}  // namespace

ErrorCode PlotPoint(int32_t x, int32_t y, uint32_t colour) {
    if (LayersEnabled()) return kErrLayersEnabled;
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    x = ResolveX(x, 1, 0);
    y = ResolveY(y, 1, 0);
    // A point that can't be drawn is a success here, whereas ReadPoint reports kErrPixelRange for
    // an unreachable one.
    if (!Reachable(x, y) || SpritesIntersect(x, y, 1, 1)) return kOk;
    const RenderTargetState& rs = CurrentRenderTarget();
    switch (rs.renderState) {
        case kRenderSelectBrush:
            // The transparency byte is cut off and the pixel replaced outright; blending happens
            // in the display case alone.
            if (Bitmap* b = RenderTargetBitmap(); InBitmap(b, x, y)) BitmapRow(*b, y)[x] = colour & 0xFFFFFF;
            return kOk;
        case kRenderSelectMask:
            if (rs.mask && x < rs.mask->width && y < rs.mask->height)
                SetMaskBit(*rs.mask, x, y, rs.maskMode == kMaskVisible);
            return kOk;
        case kRenderSelectAlphaChannel:
            // kVanillaCopy as the intensity means there is no value to write, so the channel stays
            // as it is.
            if (rs.alpha && rs.alphaIntensity != kVanillaCopy && x < rs.alpha->width && y < rs.alpha->height)
                rs.alpha->data[static_cast<int64_t>(y) * rs.alpha->bytesPerRow + x] =
                    static_cast<uint8_t>(rs.alphaIntensity);
            return kOk;
        case kRenderDisplay: {
            Bitmap* bg = DisplayIsOpen() ? DisplayBackground() : nullptr;
            if (!InBitmap(bg, x, y)) return kOk;
            uint32_t& px = BitmapRow(*bg, y)[x];
            // The top byte is transparency: 0x80FF0000 gives 255 - 128 = 127, about half of the
            // new colour over the old pixel.
            const int32_t opacity = 255 - static_cast<int32_t>(colour >> 24);
            px = opacity >= 255 ? colour & 0xFFFFFF : MixColours(px, colour, opacity);
            // The background is the source of this 1 x 1 copy, so the new pixel must be stored in
            // it first.
            BltBitMap(bg, x, y, nullptr, x, y, 1, 1);
            return kOk;
        }
        // The remaining states, a selected background picture among them, draw nothing here and
        // still return kOk.
        default:
            return kOk;
    }
}

ErrorCode ReadPoint(int32_t x, int32_t y, uint32_t* out) {
    x = ResolveX(x, 1, 0);
    y = ResolveY(y, 1, 0);
    // This exit leaves *out untouched; the later error exits leave it at 0.
    if (!Reachable(x, y)) return kErrPixelRange;
    const RenderTargetState& rs = CurrentRenderTarget();
    *out = 0;
    switch (rs.renderState) {
        case kRenderSelectBGPic: {
            BitmapHandle one(AllocBitmap(1, 1));
            if (!one) return kErrOutOfMemory;
            BGPic* pic = TargetPicture();
            // The pixel is composed into a 1 x 1 scratch bitmap. When ComposePicture returns
            // false, the picture's own bitmap is read instead, with a bounds test of its own.
            if (!ComposePicture(pic, x, y, 1, 1, one.get(), 0, 0)) {
                if (!pic || !InBitmap(pic->bitmap, x, y)) return kErrPixelRange;
                *out = BitmapRow(*pic->bitmap, y)[x] & 0xFFFFFF;
                return kOk;
            }
            *out = BitmapRow(*one, 0)[0] & 0xFFFFFF;
            return kOk;
        }
        // With no mask each reachable point reads as 1, while a point beyond an existing mask
        // reads as 0.
        case kRenderSelectMask:
            *out = !rs.mask || (x < rs.mask->width && y < rs.mask->height && MaskBit(*rs.mask, x, y)) ? 1 : 0;
            return kOk;
        // A missing alpha channel, or a point beyond it, reads as 255, fully opaque.
        case kRenderSelectAlphaChannel:
            *out = rs.alpha && x < rs.alpha->width && y < rs.alpha->height
                       ? rs.alpha->data[static_cast<int64_t>(y) * rs.alpha->bytesPerRow + x]
                       : 255;
            return kOk;
        default: {
            const Bitmap* b = rs.renderState == kRenderSelectBrush ? RenderTargetBitmap()
                              : DisplayIsOpen()                    ? DisplayBackground()
                                                                   : nullptr;
            if (!InBitmap(b, x, y)) return kErrPixelRange;
            *out = BitmapRow(*b, y)[x] & 0xFFFFFF;
            return kOk;
        }
    }
}

ErrorCode ClearTarget(uint32_t colour) {
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    const RenderTargetState& rs = CurrentRenderTarget();
    switch (rs.renderState) {
        // The brush, mask and alpha cases cover the full width and height and don't consult the
        // clip region.
        case kRenderSelectBrush:
            if (Bitmap* b = RenderTargetBitmap()) FillRect(b, 0, 0, b->width, b->height, colour & 0xFFFFFF);
            return kOk;
        case kRenderSelectMask:
            if (rs.mask) SetMaskRect(rs.mask, 0, 0, rs.mask->width, rs.mask->height, rs.maskMode == kMaskVisible);
            return kOk;
        case kRenderSelectAlphaChannel:
            if (rs.alpha && rs.alphaIntensity != kVanillaCopy)
                FillAlphaRect(rs.alpha, 0, 0, rs.alpha->width, rs.alpha->height, rs.alphaIntensity);
            return kOk;
        default:
            break;
    }
    // The display or a selected background picture.
    BGPic* pic = TargetPicture();
    if (!pic) return kOk;
    if (LayersEnabled()) {
        FreeAllLayers(pic);
    } else {
        // Sprites go first and the picture is copied afterwards, so the copy has the last word on
        // the background. It is limited to the smaller size: a 640 x 480 picture on an 800 x 600
        // background leaves the rest of the background alone.
        DropSprites(pic);
        Bitmap* bg = DisplayIsOpen() ? DisplayBackground() : nullptr;
        if (bg && pic->bitmap)
            BltBitMap(pic->bitmap, 0, 0, bg, 0, 0, std::min(bg->width, pic->bitmap->width),
                      std::min(bg->height, pic->bitmap->height));
    }
    // A picture that isn't on display needs no repaint.
    if (pic == DisplayedBGPic()) RepaintDisplay();
    return kOk;
}

}  // namespace kal
