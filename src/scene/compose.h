// Composition: what a picture shows is its background, its layers from the
// bottom up and its sprites on top. RedrawRect composes one rectangle of a
// picture into the ComposeBuffer (at the picture's own coordinates);
// RefreshRect does that for the displayed picture and copies the result to
// the window. Only the rectangle is touched, and each layer is cut to it
// (and to the clip region) before a pixel is read, so the cost follows the
// changed area, not the display.
//
// Sprites belong to the sprite library, which installs a SpriteCompositor;
// without one a picture has no sprites to draw.
//
// Script thread only.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/rect.h"

namespace kal {

struct BGPic;
class DirtyRegion;

// Where the background of a composition comes from: DisplayBackground for
// the displayed picture and the picture's own bitmap otherwise (Auto), or
// either one by force.
enum class BackgroundSource { Auto, Display, Picture };

struct RedrawOptions {
    bool noSprites = false;
    bool spritesOnly = false;  // leave out background and layers
    BackgroundSource background = BackgroundSource::Auto;
    // The clip region of TargetPicture limits the layers (and its shape
    // their pixels), as it limits what is drawn; off for compositions that
    // keep the whole picture (flattening the layers).
    bool useClipRegion = true;
};

// Composes the w x h rectangle at (x, y) of the picture into the compose
// buffer. A rectangle with w or h <= 0, or with x or y < 0, prints a
// diagnostic and does nothing (callers cut rectangles first); the
// rectangle is cut to end inside the picture.
void RedrawRect(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h, const RedrawOptions& options = {});
// Nothing for a rectangle wholly outside the picture; otherwise it is cut
// to the picture, composed, and copied to the window when the picture is
// the displayed one.
void RefreshRect(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h);
inline void RefreshRect(BGPic* pic, const Rect& r) { RefreshRect(pic, r.x, r.y, r.width, r.height); }
// Every rectangle of the region, each composed once.
void RefreshRegion(BGPic* pic, const DirtyRegion& region);
// Composes the rectangle of the picture into dst at (dx, dy) (the
// rectangle cut to the picture and to dst).
void ComposeInto(BGPic* pic, Rect r, Bitmap* dst, int32_t dx, int32_t dy, const RedrawOptions& options = {});

// The ComposeBuffer: at least as large as every picture composed so far
// (grown, never shrunk); null before the first composition or when it
// could not grow. EnsureComposeBuffer grows it to w x h; false when memory
// runs out (the old buffer stays).
Bitmap* ComposeBuffer();
bool EnsureComposeBuffer(int32_t w, int32_t h);
// Frees it and the composition's scratch (shutdown).
void FreeComposeBuffer();

// What compositions cost since the last reset: rectangles composed, their
// pixels, and the pixels of layers drawn into them.
struct ComposeStats {
    int64_t redraws = 0;
    int64_t pixels = 0;
    int64_t layerPixels = 0;
};
ComposeStats GetComposeStats();
void ResetComposeStats();

struct SpriteCompositor {
    // Draws the picture's sprites that meet `area` into dst (the compose
    // buffer, at the picture's coordinates), in display order, touching
    // nothing outside `area`, and leaves the picture's clip region as it
    // found it.
    void (*drawSprites)(BGPic* pic, const Rect& area, Bitmap* dst) = nullptr;
};
// Installs (copied) or, with null, removes the sprite hook.
void SetSpriteCompositor(const SpriteCompositor* compositor);

}  // namespace kal
