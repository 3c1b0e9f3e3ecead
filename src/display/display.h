// The display: the window (or full screen) that shows the displayed
// background picture, the backfill around it, presentation of pictures,
// repaint and resize, and the display settings other libraries read and
// write. Opened on the main thread before the script runs; used from the
// script thread while it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/backend.h"
#include "runtime/error_codes.h"
#include "runtime/player_state.h"

namespace kal {

struct ScriptState;

struct DisplayState {
    bool open = false;
    PlayerState* settings = nullptr;
    int width = 0, height = 0;      // the displayed picture's size
    int displayedBGPic = 0;
    bool windowed = true;
    bool fullScreen = false;
    bool borderless = false;
    bool sizeable = false;
    bool fixed = false;
    bool desktop = false;
    bool shaped = false;            // the window follows the picture's mask
    bool pointerHidden = false;
    bool modeChosen = false;        // a full screen: the screen mode it switches to
    ModeInfo screenMode;
    Bitmap* background = nullptr;   // DisplayBackground: the picture without sprites
    Bitmap* desktopPicture = nullptr;
    std::vector<uint32_t> backfill; // screen-size backfill picture, if any
    int backfillWidth = 0, backfillHeight = 0;
};
extern DisplayState Display;

// DisplayBackground as the layers and drawing code know it.
Bitmap* DisplayBackground();

// Opens the display the settings ask for: settles the configuration
// (display_config.h), makes background picture 1 when the applet has
// none, finishes the preloaded pictures, builds the backfill, opens the
// window and shows the picture. Installs CloseDisplay as a release stage
// and as the platform's display closer, LineHook as the platform's abort
// check, and the window hooks of the blits.
ErrorCode OpenDisplay(ScriptState* L, PlayerState* state);
void CloseDisplay();

// Points the blits' window drawing (a null destination bitmap) at the
// display window (OpenDisplay does it).
void InstallDisplayWindowHooks();

// Copies a rectangle of a 32-bit bitmap to the display window.
void PresentBitmap(const Bitmap* bitmap, int sx, int sy, int dx, int dy, int width, int height);
// Redraws the whole window from the current picture.
void RepaintDisplay();
// Changes the displayed picture's and the window's size.
ErrorCode ResizeDisplay(ScriptState* L, int width, int height, bool recentre, int mode);

// Other libraries take over repainting: the function presents the whole
// current picture. The repaint handler (double buffering) comes first;
// without one the scene's handler composes the picture with its layers and
// sprites; without either DisplayBackground is presented. Null removes a
// handler.
using RepaintFn = void (*)();
void SetRepaintHandler(RepaintFn fn);
void SetSceneRepaintHandler(RepaintFn fn);

// Preloaded objects get their display bitmaps when the display opens; the
// owning libraries register their conversions here (called in order).
using PreloadFinisher = ErrorCode (*)();
void RegisterPreloadFinisher(PreloadFinisher fn);

// Display attributes (5 depth, 6/7 pointer, 8/9 window position, 10/11
// client size, 12/13 largest client size, 15/16 buttons, 23/24 cursor
// size, 25/26 client offset, 27/28 right/bottom border, 29/30 screen size,
// 31 frame limit, 32 minimised); 0 for others. Code 14 is KeyStateArray.
int DisplayAttribute(int code);
const void* KeyStateArray();
// Platform switches: 17 close handled, 18 Ctrl+C quits, 19 left mouse
// quits, 20 Escape quits, 31 frame limit (0 = refresh rate), 33 a modal
// requester is open. Other codes are ignored.
void SetDisplayAttribute(int code, int value);

// The system pointer (graphics library).
void ShowSystemPointer(bool show);
// Moves the pointer to a position relative to the client area.
void MoveSystemPointer(int x, int y);
// A new bitmap of that screen rectangle (black where nothing can be read).
Bitmap* GrabScreen(int x, int y, int width, int height);

// Largest display width and height (what window systems can show).
inline constexpr int kMaximumDisplaySize = 16384;

}  // namespace kal
