// Background pictures: the numbered full pictures one of which the display
// shows. This holds the record and its registry with what the display
// needs (creating a plain picture, finding, scaling, freeing), which the
// display reaches through the hooks InstallDisplayPictureHooks installs;
// the bgpic library's commands build on it.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/draw_target.h"
#include "imaging/picture_handles.h"
#include "runtime/error_codes.h"

namespace kal {

// The script can never create a picture with this number; a displayed
// picture the script frees lives on under it.
inline constexpr int32_t kReservedBGPicId = 44975;

struct BGPic {
    BGPic* next = nullptr;
    uint32_t* preloadPixels = nullptr;  // only while preloading
    Bitmap* bitmap = nullptr;
    Mask* mask = nullptr;               // from the transparent colour
    int32_t width = 0, height = 0;
    // The picture before any scaling, kept by the first scaling.
    Bitmap* unscaledBitmap = nullptr;
    Mask* unscaledMask = nullptr;
    int32_t unscaledWidth = 0, unscaledHeight = 0;
    int32_t transparentColour = -1;     // -1 = none
    void* layers = nullptr;             // layer stack (owned by the layers library)
    void* sprites = nullptr;            // sprites shown on this picture
    int32_t id = 0;
    void* buttons = nullptr;            // buttons of this picture
    int32_t drawnInto = 0;              // a selected brush's record: drawn into since the selection
    const ClipRegionView* clipRegion = nullptr;  // active clip region (owned by the graphics library)
};

// The picture with number id, or null (a caller reporting the miss returns
// NotFoundError(kErrBGPicNotFound, id)).
BGPic* FindBGPic(int32_t id);
// The first picture of the registry (the others follow through next).
BGPic* FirstBGPic();
// Appends a record that takes ownership of the given pixels, bitmap and
// mask. kErrWrongUsage for the reserved number, kErrOutOfMemory when memory runs out.
ErrorCode RegisterBGPic(int32_t id, int32_t width, int32_t height, uint32_t* preloadPixels,
                        Bitmap* bitmap, int32_t transparentColour, Mask* mask);
// The same for records held by handles: the picture takes them on success;
// on failure they go with the handles.
ErrorCode RegisterBGPic(int32_t id, int32_t width, int32_t height, BitmapHandle bitmap, int32_t transparentColour,
                        MaskHandle mask);
// A new picture filled with colour (0xRRGGBB), without transparency;
// frees an existing picture with that number first.
ErrorCode CreatePlainBGPic(int32_t id, int32_t width, int32_t height, uint32_t colour);
// Frees the picture (its layers are detached first). The displayed picture
// is not freed but renumbered kReservedBGPicId and stays displayed (kErrWrongUsage
// when it already carries that number); ShowBGPic frees it later. A picture
// selected with SelectBGPic ends the selection first. kErrBGPicNotFound when missing.
ErrorCode FreeBGPicById(int32_t id);
void FreeAllBGPics();

// Scales the picture to width x height (pixels) from its unscaled copy
// (kept by the first scaling, so repeated scalings never scale a scaled
// copy) with ScaleBitmap, interpolating when smooth is non-zero. The same
// size does nothing; kErrSizeNotPositive for a size <= 0; kErrOutOfMemory leaves the picture
// unchanged. Layers showing parts of the picture are detached first.
ErrorCode ScaleBGPicTo(BGPic* pic, int32_t width, int32_t height, int smooth);

// Gives every preloaded picture its bitmap (and mask from its transparent
// colour) and frees the packed pixels; the display's opening calls it.
ErrorCode FinishPreloadedBGPics();

// Gives the display (which sits below the pictures) its way to the
// pictures it shows: finding, creating, finishing and scaling them, and
// the text settings after a change (display/display_picture.h).
// SetUpPictureLibraries does it.
void InstallDisplayPictureHooks();

}  // namespace kal
