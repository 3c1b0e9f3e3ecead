// How OpenDisplay settles the display's configuration from the settings
// record: the display mode kind, the applet's overrides and backfill, and
// the screen size rule of the full-screen kinds. Pure functions over the
// record, so every rule can be checked without a window.
#pragma once

#include <functional>
#include <vector>

#include "platform/backend.h"
#include "runtime/player_state.h"

namespace kal {

// Kind 3 ("ask the user"): shows the display mode requester and returns
// the chosen button (1, 2, 3; 0 when closed).
using AskDisplayMode = std::function<int()>;

// Steps 1 to 5: the applet's display mode, the kind's settings, the
// applet's overrides and backfill.
void ResolveDisplaySettings(PlayerState* s, const AskDisplayMode& ask);

struct ScreenChoice {
    int width = 0, height = 0;  // the mode to switch to; 0 = none fits
    int depth = 32;
    bool borderless = false;    // the window loses its frame to fit
};

// Screen mode of a full-screen kind for a picture of picW x picH with a
// frame of frameW x frameH (0 when borderless).
ScreenChoice ChooseScreenMode(const PlayerState& s, int picW, int picH, int frameW, int frameH,
                              const ScreenInfo& desktop, const std::vector<ModeInfo>& modes);

}  // namespace kal
