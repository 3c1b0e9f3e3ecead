// What transitions read of the scene: pictures of the displayed picture as
// the window shows it (its background with its layers, without sprites),
// and how a background picture becomes the display.
#pragma once

#include <cstdint>

#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"

namespace kal {

struct BGPic;

// A new bitmap of r's size holding that rectangle of the displayed
// picture as composed without sprites; what lies outside the picture is
// black. Null when memory runs out.
BitmapHandle SnapshotOfDisplay(const Rect& r);

// The whole picture as its transition brings it in: its bitmap, or a new
// picture composed with its layers and sprites when it has any (*composed
// then owns it). Null only when that composition runs out of memory.
const Bitmap* PictureWithScene(BGPic* pic, BitmapHandle* composed);

// The display window and its background take the picture's size (centred
// on the screen), keeping what was shown in the top-left corner.
// kErrDisplaySize ("%dx%d" of the size) when the window cannot take it,
// kErrOutOfMemory.
ErrorCode ResizeDisplayFor(const BGPic& pic);

}  // namespace kal
