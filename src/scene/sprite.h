// Sprites: numbered objects of one or more frames that float above
// everything on the displayed picture. A Sprite owns private copies of its
// frames (a linked sprite shares the frames of another); a SpriteInstance
// is a sprite's presence on a picture, in the picture's list in the order
// the sprites were first shown (drawn bottom to top). Wherever an instance
// was, the picture is composed again from the background, the layers and
// the other sprites.
//
// Sprites and layers exclude each other: sprites are shown only while
// layers are off and the picture holds no layers.
//
// Script thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"

namespace kal {

struct BGPic;
struct ClipRegionView;

struct SpriteFrame {
    BitmapHandle bitmap;
    MaskHandle mask;          // at most one of mask and alpha
    AlphaChannelHandle alpha;
};

// The frames of a sprite and of the sprites linked to it.
struct SpriteFrames {
    int32_t width = 0, height = 0;
    std::vector<SpriteFrame> frames;
};

struct Sprite {
    Sprite* next = nullptr;
    int32_t id = 0;
    std::shared_ptr<SpriteFrames> frames;
    bool linked = false;
    int32_t linkedTo = 0;               // the source sprite's number when linked
    int32_t transparentColour = -1;     // the colour made transparent when loaded, -1 = none

    int32_t Width() const { return frames ? frames->width : 0; }
    int32_t Height() const { return frames ? frames->height : 0; }
    int32_t FrameCount() const { return frames ? static_cast<int32_t>(frames->frames.size()) : 0; }
};

// The clip region active when a sprite was first shown (a copy: the
// region itself may go away).
struct SpriteClip {
    bool active = false;
    Rect rect;
    MaskHandle shape;  // rect.width x rect.height bits, 1 = inside; none for a box
    // The region copied, only to recognise it when it is freed (never read
    // through: the sprite loses the copy when the region goes).
    const ClipRegionView* source = nullptr;
};

struct SpriteInstance {
    int32_t id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t frame = 1;  // 1-based
    Sprite* sprite = nullptr;
    SpriteClip clip;
    // The current frame's pictures (refreshed whenever the frame changes).
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;

    Rect Bounds() const { return Rect{x, y, width, height}; }
};

// A picture's instances in display order (the picture's `sprites` field;
// null while none is shown).
struct SpriteList {
    std::vector<std::unique_ptr<SpriteInstance>> instances;
};

// --- sprites ---

// The sprite with that number, or null (callers report
// NotFoundError(kErrSpriteNotFound, id)).
Sprite* FindSprite(int32_t id);
// Appends the sprite (one with that number must be freed first) and takes it over.
void RegisterSprite(Sprite* sprite);
// FreeSpriteObject: takes the sprite off the display (refreshing), frees
// every sprite linked to it when it is not linked itself, then the sprite.
// kErrSpriteNotFound when missing.
ErrorCode FreeSpriteObject(int32_t id);
void FreeAllSprites();
// True when the sprite, or (for a sprite that is not linked) one linked
// to it, is shown on the picture.
bool SpriteOrLinkedOnScreen(const BGPic* pic, const Sprite& sprite);

// --- instances ---

SpriteList* SpritesOf(const BGPic* pic);
// The sprite's instance on the picture, or null.
SpriteInstance* FindSpriteInstance(const BGPic* pic, int32_t id);
// Points the instance at its current frame's pictures.
void UpdateInstanceFrame(SpriteInstance& inst);
// Takes the instance off the picture, refreshing its rectangle (refresh)
// or not.
void RemoveSpriteInstance(BGPic* pic, int32_t id, bool refresh);
// Drops every instance of the picture without refreshing (before another
// picture is shown, and when the picture goes).
void DropSpriteInstances(BGPic* pic);
// True when the rectangle meets an instance on the picture.
bool SpriteInstancesMeet(const BGPic* pic, const Rect& r);

// A clip region is going: every instance of the displayed picture shown
// with it loses it, and their rectangles are drawn again without it.
void DropFreedClipRegion(const ClipRegionView* region);

// Draws the instances that meet `area` into dst (at the picture's
// coordinates), in display order, each through its frame's mask or alpha
// channel and cut to the clip region it was first shown with; nothing
// outside `area` is touched.
void DrawSpriteInstances(const BGPic* pic, const Rect& area, Bitmap* dst);

// The sprite library's hooks to the others (the composition, the draw
// dispatcher's sprite test, the pictures' links, the frames for brushes);
// safe to call more than once.
void SetUpSprites();

}  // namespace kal
