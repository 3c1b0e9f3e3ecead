/*
 * Captures a picture into a bitmap and writes it out as a file. SaveSnapshot picks a grabber by
 * kind; the grabber fills the handle it is given or returns an error, and one shared save step
 * follows on success. The window and the whole screen are read from the screen, while the
 * displayed picture is put together from its own bitmaps.
 */
#include "draw/snapshot.h"

#include "runtime/error_codes.h"
#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "imaging/picture_file.h"
#include "display/display.h"

namespace kal {

namespace {

// Display attribute codes (display/display.h).
enum : int {
    kAttrWindowX = 8,
    kAttrWindowY = 9,
    kAttrClientWidth = 10,
    kAttrClientHeight = 11,
    kAttrClientOffsetX = 25,
    kAttrClientOffsetY = 26,
    kAttrBorderRight = 27,
    kAttrBorderBottom = 28,
    kAttrScreenWidth = 29,
    kAttrScreenHeight = 30,
    kAttrMinimised = 32,
};

ErrorCode GrabWindow(BitmapHandle* out) {
    if (!DisplayIsOpen()) return kErrWrongUsage;
    if (DisplayAttribute(kAttrMinimised)) return kErrDisplayMinimized;
    // The client offset counts as the left part of the frame, so a client width of 640 with an
    // offset of 8 and a right border of 8 gives 656.
    const int w = DisplayAttribute(kAttrClientWidth) + DisplayAttribute(kAttrClientOffsetX) +
                  DisplayAttribute(kAttrBorderRight);
    const int h = DisplayAttribute(kAttrClientHeight) + DisplayAttribute(kAttrClientOffsetY) +
                  DisplayAttribute(kAttrBorderBottom);
    out->reset(GrabScreen(DisplayAttribute(kAttrWindowX), DisplayAttribute(kAttrWindowY), w, h));
    return *out ? kOk : kErrOutOfMemory;
}

// The displayed picture as the window shows it: the front buffer while
// double buffering, else the background with the layers and sprites.
ErrorCode GrabDisplay(BitmapHandle* out) {
    BGPic* pic = DisplayedBGPic();
    const Bitmap* bg = DisplayIsOpen() ? DisplayBackground() : nullptr;
    if (!pic || !bg) return kErrWrongUsage;
    const PictureTargets& t = Targets();
    // A suspended double buffer still counts here; without a front bitmap the background is the
    // source.
    const Bitmap* front = t.doubleBufferActive || t.doubleBufferSuspended ? t.front : nullptr;
    const Bitmap* source = front ? front : bg;
    out->reset(AllocBitmap(source->width, source->height));
    if (!*out) return kErrOutOfMemory;
    // A front buffer is copied as it is and skips composing; the plain background is copied only
    // when ComposePicture returns false.
    if (front || !ComposePicture(pic, 0, 0, source->width, source->height, out->get(), 0, 0))
        BltBitMap(source, 0, 0, out->get(), 0, 0, source->width, source->height);
    return kOk;
}

ErrorCode GrabDesktop(BitmapHandle* out) {
    out->reset(GrabScreen(0, 0, DisplayAttribute(kAttrScreenWidth), DisplayAttribute(kAttrScreenHeight)));
    return *out ? kOk : kErrOutOfMemory;
}

}  // namespace

ErrorCode SaveSnapshot(const char* file, int32_t kind, int32_t format) {
    BitmapHandle shot;
    ErrorCode e = kOk;
    switch (kind) {
        case static_cast<int32_t>(SnapshotKind::Window): e = GrabWindow(&shot); break;
        case static_cast<int32_t>(SnapshotKind::Display): e = GrabDisplay(&shot); break;
        case static_cast<int32_t>(SnapshotKind::Desktop): e = GrabDesktop(&shot); break;
        default: return kErrWrongUsage;
    }
    // Must come before the save, which dereferences the handle: a failed grab can leave it null.
    if (e) return e;
    return SavePicture(format, shot.get(), shot->width, shot->height, file, nullptr, 0, nullptr);
}

}  // namespace kal
