// The player's start-up and shutdown order.
#pragma once

namespace kal {

// Runs the player; the result is always 0.
int PlayerMain(int argc, char** argv);

}  // namespace kal
