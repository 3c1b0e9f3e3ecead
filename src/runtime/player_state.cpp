/*
 * Writes the starting values of a player state into a record the caller owns.
 */
#include "runtime/player_state.h"

#include <cstring>

namespace kal {

// Fields not assigned here keep what they held, so this alone does not clear a used record; s must
// not be null.
void SetPlayerDefaults(PlayerState* s) {
    s->modeId = -1;
    s->windowed = true;
    s->backfillColor = -1;
    s->backfillEndColor = -1;
    s->pictureX = kPosCenter;
    s->pictureY = kPosCenter;
    s->appletBorderless = SwitchOverride::NotGiven;
    s->appletSizeable = SwitchOverride::NotGiven;
    s->appletFixed = SwitchOverride::NotGiven;
    s->appletBackfillColor = -1;
    s->appletBackfillEndColor = -1;
    s->appletPictureX = kPosCenter;
    s->appletPictureY = kPosCenter;
    s->appletHideTitleBar = SwitchOverride::NotGiven;
    s->appletScreenWidth = -1;
    s->appletScreenHeight = -1;
    s->appletScreenDepth = -1;
    s->appletHidePointer = SwitchOverride::NotGiven;
    s->appletNoModeSwitch = SwitchOverride::NotGiven;
    s->pictureTransparency = -1;
    s->depth = -1;
    // strcpy checks no bound: title must hold at least 15 bytes, 14 characters and the terminator.
    std::strcpy(s->title, "KalimbraPlayer");
    s->masterVolume = 30;
    s->displayWidth = 640;
    s->displayHeight = 480;
    s->displayX = kPosCenter;
    s->displayY = kPosCenter;
    s->exeType = ExeType::Win32;
    s->screenWidth = -1;
    s->screenHeight = -1;
}

}  // namespace kal
