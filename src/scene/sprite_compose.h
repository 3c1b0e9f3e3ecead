// How sprites take part in the composition of a picture: the sprite
// library draws its instances on top of what the composition made of the
// background and the layers, and redraws through it wherever a sprite
// moves, changes or goes.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/rect.h"

namespace kal {

struct BGPic;

// Composes r of the picture (background, layers, sprites) and, for the
// displayed picture, shows it in the window. Nothing for a rectangle
// wholly outside the picture.
void RefreshSpriteArea(BGPic* pic, const Rect& r);
// Composes r of the picture into dst at (dx, dy): without its sprites
// (the part under them) or with them.
void ComposeBelowSprites(BGPic* pic, const Rect& r, Bitmap* dst, int32_t dx, int32_t dy);
void ComposeWithSprites(BGPic* pic, const Rect& r, Bitmap* dst, int32_t dx, int32_t dy);

// Installs the drawing of sprites into compositions, the draw
// dispatcher's test for sprites under a drawing, and the pictures' link
// that drops a picture's sprites.
void InstallSpriteComposition();

}  // namespace kal
