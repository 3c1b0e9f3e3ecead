/*
 * Lets a script resize, title, move, hide and show the display window. A handler checks the
 * argument count, converts the arguments and hands them to the function that does the work, whose
 * error code it returns. Details of an error are recorded with SetErrorArgNumber or
 * SetErrorArgText before the code is returned. Geometry.minimised links the commands: hiding sets
 * it, showing clears it, and resizing and moving refuse while it is set.
 */
#include "platform/display_library.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imaging/bgpic.h"
#include "imaging/position.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/display_window.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Halves go upwards for negative values too: 2.5 gives 3, -2.5 gives -2.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// A negative max means no upper limit.
ErrorCode NeedArgs(ScriptState* L, int min, int max) {
    int n = GetTop(L);
    if (n < min) return kErrNotEnoughArguments;
    if (max >= 0 && n > max) return kErrTooManyArguments;
    return kOk;
}

// Nil reads as 0. A text must be a number to its very end, so "12" passes and "12px" does not.
ErrorCode NumberArg(ScriptState* L, int n, double* out) {
    int t = TypeAt(L, n);
    if (t == kTypeNil) {
        *out = 0;
        return kOk;
    }
    if (t == kTypeNumber || (t == kTypeString && ToStringAt(L, n))) {
        char* end = nullptr;
        if (t == kTypeNumber) {
            *out = ToNumberAt(L, n);
            return kOk;
        }
        const char* s = ToStringAt(L, n);
        double v = std::strtod(s, &end);
        if (end != s && *end == '\0') {
            *out = v;
            return kOk;
        }
    }
    SetErrorArgNumber(n);
    return kErrNumberExpected;
}

// The text is not copied: out->text is the pointer from ToStringAt, so the argument must stay
// alive until the size is resolved.
ErrorCode SizeArg(ScriptState* L, int n, SizeArgument* out) {
    int t = TypeAt(L, n);
    if (t == kTypeString) {
        out->isText = true;
        out->text = ToStringAt(L, n);
        return kOk;
    }
    if (t == kTypeNumber || t == kTypeNil) {
        out->number = t == kTypeNil ? 0 : ToNumberAt(L, n);
        return kOk;
    }
    SetErrorArgNumber(n);
    return 1182;  // "String or number expected in argument %ld!"
}

}  // namespace

// With base 640, "50%" gives 320 and "33%" gives 211, the fraction being cut off; "200" gives 200.
// Just the character right after the number is looked at, so "50 %" is a plain 50. A negative
// percentage fails here, while a negative plain number is left for the caller to refuse.
ErrorCode ResolveSizeArgument(const SizeArgument& arg, int base, int position, int* out) {
    if (!arg.isText) {
        *out = static_cast<int>(arg.number);
        return kOk;
    }
    const char* s = arg.text ? arg.text : "";
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s) {
        SetErrorArgNumber(position);
        return 1183;  // "Invalid percent format in argument %ld!"
    }
    if (*end == '%') {
        if (v < 0) {
            SetErrorArgNumber(position);
            return 1183;
        }
        *out = static_cast<int>(v * base / 100);
    } else {
        *out = static_cast<int>(v);
    }
    return kOk;
}

ErrorCode ChangeDisplaySize(ScriptState* L, const SizeArgument& width, const SizeArgument& height, int mode) {
    if (Geometry.minimised) return 1299;
    BGPic* pic = Display.open ? FindBGPic(Display.displayedBGPic) : nullptr;
    if (!pic) {
        SetErrorArgNumber(Display.displayedBGPic);
        return 1176;
    }
    int w, h;
    if (ErrorCode e = ResolveSizeArgument(width, Display.width, 1, &w)) return e;
    if (ErrorCode e = ResolveSizeArgument(height, Display.height, 2, &h)) return e;
    if (w == kKeepAspectRatio && h == kKeepAspectRatio) return 1055;
    // The ratio comes from the size before the change: at 640x480, a new width of 320 with the
    // height kept gives 240.
    double ratio = static_cast<double>(Display.width) / Display.height;
    if (w == kKeepAspectRatio) w = RoundHalfUp(h * ratio);
    else if (h == kKeepAspectRatio) h = RoundHalfUp(w / ratio);
    // Tested after the ratio step, because a derived side can also round down to 0.
    if (w <= 0 || h <= 0) return 1217;  // "Width/height values must be greater than 0!"
    // The minimum width applies just to a window with a frame, and it counts the border as well as
    // the picture.
    if (!Display.borderless && !Display.fullScreen && w + Geometry.borderWidth < kMinimumFramedWidth) {
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d", w, h);
        SetErrorArgText(text);
        return 1085;
    }
    return ResizeDisplay(L, w, h, true, mode);
}

// A null title must come with length 0, since length characters are read from it. The limit of 255
// leaves room for the terminator that the copy into settings includes.
ErrorCode SetDisplayTitle(const char* title, size_t length) {
    if (length > 255) return 1055;
    std::string text(title ? title : "", length);
    if (Display.settings) {
        std::memcpy(Display.settings->title, text.c_str(), length + 1);
    }
    // The lambda refers to the local text, so RunOnMain has to finish the call before this
    // function returns.
    RunOnMain([&] { TheBackend()->SetTitle(text); });
    return kOk;
}

ErrorCode MoveDisplay(int x, int y) {
    if (Geometry.minimised) return 1299;
    RunOnMain([&] {
        int sw, sh;
        ScreenSize(&sw, &sh);
        // x and y place the outer window, but the backend takes the client area's position, hence
        // the added offsets.
        int ox = ResolveX(x, Geometry.outerWidth, sw), oy = ResolveY(y, Geometry.outerHeight, sh);
        TheBackend()->SetClientPosition(ox + Geometry.clientOffsetX, oy + Geometry.clientOffsetY);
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
    if (ErrorCode e = NeedArgs(L, 2, 4)) return e;
    SizeArgument w, h;
    if (ErrorCode e = SizeArg(L, 1, &w)) return e;
    if (ErrorCode e = SizeArg(L, 2, &h)) return e;
    double mode = 0, ignored = 0;
    if (GetTop(L) >= 3)
        if (ErrorCode e = NumberArg(L, 3, &mode)) return e;
    // A fourth argument must be a number if given, but its value has no effect.
    if (GetTop(L) >= 4)
        if (ErrorCode e = NumberArg(L, 4, &ignored)) return e;
    return ChangeDisplaySize(L, w, h, static_cast<int>(mode));
}

int CmdSetTitle(ScriptState* L) {
    if (ErrorCode e = NeedArgs(L, 1, 1)) return e;
    const char* s = ToStringAt(L, 1);
    // Nil is accepted as an empty title; other values without a text form give the error below.
    if (TypeAt(L, 1) == kTypeNil) s = "";
    if (!s) {
        SetErrorArgNumber(1);
        return kErrStringExpected;
    }
    return SetDisplayTitle(s, TypeAt(L, 1) == kTypeNil ? 0 : StringLengthAt(L, 1));
}

int CmdMoveDisplay(ScriptState* L) {
    if (ErrorCode e = NeedArgs(L, 2, 2)) return e;
    double x, y;
    if (ErrorCode e = NumberArg(L, 1, &x)) return e;
    if (ErrorCode e = NumberArg(L, 2, &y)) return e;
    // Fractions are cut towards zero: 10.9 becomes 10 and -10.9 becomes -10.
    return MoveDisplay(static_cast<int>(x), static_cast<int>(y));
}

int CmdHideDisplay(ScriptState* L) {
    if (ErrorCode e = NeedArgs(L, 0, 0)) return e;
    return HideDisplay();
}

int CmdShowDisplay(ScriptState* L) {
    if (ErrorCode e = NeedArgs(L, 0, 0)) return e;
    return ShowDisplay();
}

const DisplayCommandEntry kDisplayCommands[] = {
    {"ChangeDisplaySize", CmdChangeDisplaySize},
    {"SetTitle", CmdSetTitle},
    {"MoveDisplay", CmdMoveDisplay},
    {"HideDisplay", CmdHideDisplay},
    {"ShowDisplay", CmdShowDisplay},
    {nullptr, nullptr},
};

}  // namespace kal
