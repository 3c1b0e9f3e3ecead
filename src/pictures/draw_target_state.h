// Where drawing goes: the target picture (whose size, layers, sprites and
// clip region apply), the bitmap pixels go to, the selected object, the
// display settings kept aside while a selection is active, and the double
// buffer. The render state, the selected mask or alpha channel, the mask
// mode and the alpha intensity live in RenderTargetState (draw_target.h).
// Script thread only.
#pragma once

#include <cstdint>

#include "pictures/bgpic.h"
#include "imaging/bitmap.h"
#include "imaging/draw_target.h"

namespace kal {

struct PictureTargets {
    // The selected record (a brush's target record, a selected BGPic, the
    // double-buffer substitute); null while the display is the target.
    BGPic* targetPicture = nullptr;
    Bitmap* renderBitmap = nullptr;  // a selected brush's bitmap or the back buffer
    int32_t selectedId = 0;          // the selected brush or BGPic

    // Display settings kept aside while a selection is active.
    bool saved = false;
    int32_t cursorX = 0, cursorY = 0, leftMargin = 0, rightMargin = 0;
    bool layersEnabled = false;

    // Double buffering.
    Bitmap* front = nullptr;
    Bitmap* back = nullptr;
    BGPic* substitute = nullptr;  // number -1, the display size
    bool doubleBufferActive = false;
    bool doubleBufferSuspended = false;  // a selection interrupts it
};
PictureTargets& Targets();

// The display's picture: its number (0 before the display opens) and record.
bool DisplayIsOpen();
int32_t DisplayedBGPicId();
BGPic* DisplayedBGPic();
void SetDisplayedBGPicId(int32_t id);

// TargetPicture: the selected record, else the displayed picture (null
// before the display opens).
BGPic* TargetPicture();
int32_t RenderState();
// The destination bitmap DrawBrush is given: null for the display.
Bitmap* RenderTargetBitmap();
// SelectBrush, SelectMask or SelectAlphaChannel of a brush (not the back buffer).
bool BrushIsSelected();
bool IsSelectedBrush(int32_t id);

// Installs the scene hooks for the target picture (size and clip region)
// and the display background, keeping the other hooks as they are.
void InstallPictureTargetHooks();

// Forgets every selection and frees the double buffer (shutdown, tests).
void ResetPictureTargets();

}  // namespace kal
