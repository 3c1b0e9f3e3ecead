/*
 * Turns script calls into changes of the display window. Each command handler checks its argument
 * count and reads its arguments, then passes plain values to a function that applies the rules and
 * can also be called from C++. Those functions share the Display and Geometry records, and window
 * work goes through RunOnMain because scripts run on their own thread. Hiding sets the minimised
 * flag, and moving and resizing are refused until showing clears it.
 */
#include "display/display_library.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/args.h"
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "imaging/position.h"
#include "platform/backend.h"
#include "display/display.h"
#include "display/display_picture.h"
#include "display/display_window.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Halves go up: 2.5 gives 3.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

}  // namespace

ErrorCode ChangeDisplaySize(ScriptState* L, int w, int h, int mode) {
    if (Geometry.minimised) return kErrDisplayMinimized;  // "This function cannot be used with a minimized display!"
    DisplayPicture shown;
    // Also guards the division below, since width and height are 0 while the display is closed.
    // The picture found is not used further.
    if (!Display.open || !FindDisplayPicture(Display.displayedBGPic, &shown))
        return NotFoundError(kErrBGPicNotFound, Display.displayedBGPic);
    if (w == kKeepAspectRatio && h == kKeepAspectRatio) return kErrWrongUsage;
    // The kept side is computed in floating point and checked before it
    // becomes an int: a huge other side must not overflow it.
    double ratio = static_cast<double>(Display.width) / Display.height;
    double width = w, height = h;
    // On a 640x480 display the ratio is 1.333, so a kept width with height 600 gives 800.
    if (w == kKeepAspectRatio) width = RoundHalfUp(h * ratio);
    else if (h == kKeepAspectRatio) height = RoundHalfUp(w / ratio);
    // A kept side can round down to 0 and is refused here: on a 1000x10 display, width 1 gives a
    // height of 0.01. Written negated, the test would refuse NaN too.
    if (!(width > 0) || !(height > 0)) return kErrSizeNotPositive;  // "Width/height values must be greater than 0!"
    // Any size from 1x1 opens, framed or not; ResizeDisplay refuses what
    // window systems cannot show.
    if (width > kMaximumDisplaySize || height > kMaximumDisplaySize) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0fx%.0f", width, height);
        SetErrorArgText(text);
        return kErrDisplaySize;  // "Unable to change display size to %s !"
    }
    // Both values are whole numbers from 1 to kMaximumDisplaySize by now, so the casts lose
    // nothing.
    return ResizeDisplay(L, static_cast<int>(width), static_cast<int>(height), true, mode);
}

ErrorCode SetDisplayTitle(const char* title, size_t length) {
    if (length > 255) return kErrWrongUsage;
    std::string text(title ? title : "", length);
    // The extra byte is the terminator, so at most 256 bytes are written. Without an open display
    // there is no settings record to update.
    if (Display.settings) std::memcpy(Display.settings->title, text.c_str(), length + 1);
    RunOnMain([&] { TheBackend()->SetTitle(text); });
    return kOk;
}

ErrorCode MoveDisplay(int x, int y) {
    if (Geometry.minimised) return kErrDisplayMinimized;
    // Position constants such as centring are resolved with the outer size, frame included.
    // Geometry is refreshed after the move because DisplayAttribute reads the window position from
    // it.
    RunOnMain([&] {
        int sw, sh;
        ScreenSize(&sw, &sh);
        int ox = ResolveX(x, static_cast<int32_t>(OnScreenOuterWidth(Geometry.clientWidth)), sw);
        int oy = ResolveY(y, static_cast<int32_t>(OnScreenOuterHeight(Geometry.clientHeight)), sh);
        PlaceOuterWindow(ox, oy);
        UpdateGeometry();
    });
    return kOk;
}

ErrorCode HideDisplay() {
    Geometry.minimised = 1;
    RunOnMain([] { TheBackend()->Minimise(); });
    return kOk;
}

ErrorCode ShowDisplay() {
    Geometry.minimised = 0;
    RunOnMain([] { TheBackend()->Restore(); });
    return kOk;
}

int CmdChangeDisplaySize(ScriptState* L) {
    CheckArgs(L, 2, 4);
    // Tested before the sizes are read, so a minimised display reports this error even when the
    // sizes are wrong too.
    if (Geometry.minimised) return kErrDisplayMinimized;
    // Percentages refer to the current size: 50% of a 640 wide display is 320.
    int w = CheckPercent(L, 1, Display.width, true);
    int h = CheckPercent(L, 2, Display.height, true);
    int mode = OptInteger(L, 3, 0);
    OptNumber(L, 4, 0);  // accepted, not used on this platform
    return ChangeDisplaySize(L, w, h, mode);
}

int CmdSetTitle(ScriptState* L) {
    CheckArgs(L, 1, 1);
    size_t length = 0;
    const char* title = CheckString(L, 1, &length);
    return SetDisplayTitle(title, length);
}

int CmdMoveDisplay(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int x = CheckInteger(L, 1);
    int y = CheckInteger(L, 2);
    return MoveDisplay(x, y);
}

int CmdHideDisplay(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return HideDisplay();
}

int CmdShowDisplay(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return ShowDisplay();
}

const CommandEntry kDisplayCommands[] = {
    {"ChangeDisplaySize", CmdChangeDisplaySize},
    {"SetTitle", CmdSetTitle},
    {"MoveDisplay", CmdMoveDisplay},
    {"HideDisplay", CmdHideDisplay},
    {"ShowDisplay", CmdShowDisplay},
    {nullptr, nullptr},
};

// A const object is private to its source file by default in C++; extern makes it visible to
// others.
extern const LibraryDescriptor kDisplayLibrary = {"display", OpenStandardLibrary, kDisplayCommands, kNoConstants};

}  // namespace kal
