// Clicks injected through the X server's test extension (XTest), as a
// person's mouse would make them; kept apart because Xlib's macros clash
// with the player's names.
#pragma once

#include <functional>
#include <vector>

namespace kal {

// Moves the pointer to screen (x, y), then presses the left button `count`
// times; after each press waits until arrivals() changes (at most 2 s) and
// gives the time from the press to arrivedAtNs() in milliseconds, sorted.
std::vector<double> InjectClicks(int x, int y, int count, const std::function<int()>& arrivals,
                                 const std::function<int64_t()>& arrivedAtNs);

}  // namespace kal
