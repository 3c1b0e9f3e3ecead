/*
 * Fills a player record with its starting values in one plain pass of assignments that cannot
 * fail. Most are markers for "not given", so later code can tell an untouched setting from a
 * chosen 0.
 */
#include "startup/player_state.h"

#include <cstring>

namespace kal {

// Fields without a line here keep what the record already held.
void SetPlayerDefaults(PlayerState* s) {
    s->modeId = -1;
    s->windowed = 1;
    s->backfillColor = -1;
    s->backfillEndColor = -1;
    s->pictureX = kNoPosition;
    s->pictureY = kNoPosition;
    s->appletBorderless = -1;
    s->appletSizeable = -1;
    s->appletFixed = -1;
    s->appletBackfillColor = -1;
    s->appletBackfillEndColor = -1;
    s->appletPictureX = kNoPosition;
    s->appletPictureY = kNoPosition;
    s->appletHideTitleBar = -1;
    s->appletScreenWidth = -1;
    s->appletScreenHeight = -1;
    s->appletScreenDepth = -1;
    s->appletHidePointer = -1;
    s->appletNoModeSwitch = -1;
    s->pictureTransparency = -1;
    s->depth = -1;
    std::strcpy(s->title, "KalimbraPlayer");
    s->masterVolume = 30;
    s->displayWidth = 640;
    s->displayHeight = 480;
    s->displayX = kNoPosition;
    s->displayY = kNoPosition;
    s->exeType = 6;
    s->screenWidth = -1;
    s->screenHeight = -1;
}

}  // namespace kal
