// The headless backend's input: a small text script of timed events.
//
// One event per line, "<milliseconds> <kind> [arguments]"; time counts
// from the opening of the display window; '#' starts a comment.
//   move X Y              pointer to client position X, Y
//   down left|right       button pressed at the pointer (X Y may follow)
//   up left|right         button released at the pointer (X Y may follow)
//   click left|right X Y  move, press and release
//   key NAME              key pressed and released
//   keydown NAME, keyup NAME
//   close                 the window's close button
//   focus, blur           the window gains or loses the input focus
//   minimise, restore
//   resize W H            the user resizes the client area to W x H
//   movewindow X Y        the user moves the client area to screen X, Y
//   expose                the window must be repainted
//   pad N connect         game controller N is plugged in (N 1..16; ports
//   pad N disconnect      count the connected ones in connection order)
//   pad N press BUTTON    a button goes down / up: a, b, x, y, back, guide,
//   pad N release BUTTON  start, leftstick, rightstick, leftshoulder,
//                         rightshoulder, up, down, left, right (the d-pad)
//   pad N stick X Y       the left stick's axes (-32768..32767, y down)
//                         (the first line naming a controller connects it)
//   answer TEXT           the reply of the next requester (the time may be
//                         left out and is ignored):
//                         a button number from 1 (left), "cancel", or text
// NAME is one character or a key name (ESC, RETURN, TAB, SPACE, UP, DOWN,
// LEFT, RIGHT, F1..F12, BACKSPACE, DEL, INSERT, HOME, END, PAGEUP,
// PAGEDOWN, PRINT, PAUSE), with optional "ctrl+", "shift+" or "alt+".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace kal {

// Button positions: where the pointer is when the press is delivered.
inline constexpr int kAtPointer = -1000001;

struct ScriptedInput {
    int64_t atMs = 0;
    InputEvent event;
};

struct EventScript {
    std::vector<ScriptedInput> inputs;  // in time order (stable)
    std::vector<std::string> answers;   // in file order
};

// Parses the text; on a bad line returns false with a message naming the
// line in *error.
bool ParseEventScript(const std::string& text, EventScript* out, std::string* error);

// Key symbol and modifier bits for NAME as described above; false when
// the name is unknown.
bool KeyFromName(const std::string& name, int* key, int* mods);

}  // namespace kal
