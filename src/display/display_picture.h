// The picture the display shows is a background picture of the bgpic
// library, which sits above the display. The display reaches those
// pictures only through these hooks, which the picture libraries install
// when they open (InstallDisplayPictureHooks in pictures/bgpic.h).
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

// A background picture as the display sees it; valid until the picture
// changes (scaling replaces the bitmap and the mask).
struct DisplayPicture {
    Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    int32_t width = 0, height = 0;
};

struct DisplayPictureHooks {
    // The picture with that number; false when there is none (a caller
    // reporting the miss returns NotFoundError(kErrBGPicNotFound, id)).
    bool (*find)(int32_t id, DisplayPicture* out) = nullptr;
    // A new picture filled with colour (0xRRGGBB), replacing one with that number.
    ErrorCode (*createPlain)(int32_t id, int32_t width, int32_t height, uint32_t colour) = nullptr;
    // Gives every preloaded picture its bitmap (the display's opening).
    ErrorCode (*finishPreloaded)() = nullptr;
    // Scales the existing picture from its unscaled copy (smooth: interpolated).
    ErrorCode (*scale)(int32_t id, int32_t width, int32_t height, int smooth) = nullptr;
    // The display's text cursor and margins after it shows a picture or
    // changes size (kept aside while another drawing target is selected).
    void (*resetTextSettings)(int32_t width) = nullptr;
};

// Installs the hooks (copied); a null pointer removes them all.
void SetDisplayPictureHooks(const DisplayPictureHooks* hooks);

// The hooks with their defaults while no picture library is there: no
// picture exists or can be made (kErrBGPicNotFound), nothing is left to
// finish, and the text settings go straight to the attribute bus.
bool FindDisplayPicture(int32_t id, DisplayPicture* out);
ErrorCode CreateDisplayPicture(int32_t id, int32_t width, int32_t height, uint32_t colour);
ErrorCode FinishDisplayPictures();
ErrorCode ScaleDisplayPicture(int32_t id, int32_t width, int32_t height, int smooth);
void ResetTextCursorAndMargins(int32_t width);

}  // namespace kal
