/*
 * Settles how the display is shown and which monitor mode suits it. ResolveDisplaySettings folds
 * the applet values into the PlayerState in place: the mode kind first, then the single overrides,
 * then the backfill. ChooseScreenMode changes no state; it reads screenWidth, screenHeight and
 * depth, which kind 5 may have just written, so it belongs after the resolving.
 */
#include "platform/display_config.h"

namespace kal {

namespace {

void FullScreenLook(PlayerState* s) {
    s->backfillKind = 1;
    s->backfillColor = 0;
    s->hideTitleBar = 1;
    s->borderless = 1;
    s->fixed = 1;
}

// -1 stands for not given, so 0 is a real value that can switch a field off.
void Override(int& field, int appletValue) {
    if (appletValue != -1) field = appletValue;
}

}  // namespace

void ResolveDisplaySettings(PlayerState* s, const AskDisplayMode& ask) {
    if (s->appletDisplayMode != 0) s->displayModeKind = s->appletDisplayMode;
    if (s->displayModeKind == 3) {
        // Without a callback the answer counts as button 0, which ends in kind 4 like a button
        // other than 1 and 2.
        int button = ask ? ask() : 0;
        s->displayModeKind = button == 1 ? 2 : button == 2 ? 1 : 4;
    }
    switch (s->displayModeKind) {
        case 1:
            s->bestFit = 0;
            s->modeId = -1;
            s->fixed = 0;
            s->windowed = 1;
            break;
        case 2:
            // A mode already chosen in modeId is kept; best fit is turned on just when there is
            // none.
            if (s->modeId == -1) s->bestFit = 1;
            FullScreenLook(s);
            s->windowed = 0;
            break;
        case 4:
            s->modeId = -1;
            s->bestFit = 0;
            FullScreenLook(s);
            s->windowed = 0;
            break;
        case 5:
            s->windowed = 0;
            // Width and height count as a pair: if one is -1, both old values stay.
            if (s->appletScreenWidth != -1 && s->appletScreenHeight != -1) {
                s->screenWidth = s->appletScreenWidth;
                s->screenHeight = s->appletScreenHeight;
            }
            if (s->appletScreenDepth != -1) s->depth = s->appletScreenDepth;
            break;
        case 6:
            FullScreenLook(s);
            s->windowed = 1;
            break;
        default:
            break;
    }
    // These follow the switch so that they beat FullScreenLook: kind 4 sets borderless to 1, and
    // an appletBorderless of 0 takes it back.
    Override(s->borderless, s->appletBorderless);
    Override(s->sizeable, s->appletSizeable);
    Override(s->fixed, s->appletFixed);
    Override(s->hideTitleBar, s->appletHideTitleBar);
    Override(s->hidePointer, s->appletHidePointer);
    Override(s->noModeSwitch, s->appletNoModeSwitch);
    switch (s->appletBackfillKind) {
        case 0: break;
        case 1:
            s->backfillKind = 1;
            s->backfillColor = s->appletBackfillColor;
            break;
        case 2:
            s->backfillKind = 2;
            s->backfillColor = s->appletBackfillColor;
            s->backfillEndColor = s->appletBackfillEndColor;
            break;
        case 3:
            s->backfillKind = 3;
            s->backfillBrush = s->appletBackfillBrush;
            break;
        case 4:
            s->backfillKind = 4;
            s->backfillBrush = s->appletBackfillBrush;
            s->pictureX = s->appletPictureX;
            s->pictureY = s->appletPictureY;
            s->backfillColor = s->appletBackfillColor;
            s->backfillEndColor = s->appletBackfillEndColor;
            break;
        default:
            s->backfillKind = s->appletBackfillKind;
            break;
    }
}

ScreenChoice ChooseScreenMode(const PlayerState& s, int picW, int picH, int frameW, int frameH,
                              const ScreenInfo& desktop, const std::vector<ModeInfo>& modes) {
    ScreenChoice c;
    int needW = picW + frameW, needH = picH + frameH;
    if (s.screenWidth != -1 && s.screenHeight != -1) {
        int sw = s.screenWidth == 0 ? desktop.width : s.screenWidth;
        int sh = s.screenHeight == 0 ? desktop.height : s.screenHeight;
        if (sw >= needW && sh >= needH) {
            needW = sw;
            needH = sh;
        } else if (sw >= picW && sh >= picH) {
            // A 640x480 picture with an 8x30 frame needs 648x510; a requested 640x480 screen holds
            // the picture alone, so the frame is given up.
            c.borderless = true;
            needW = sw;
            needH = sh;
        }
        // Smaller than even the picture: ignored.
    }
    int depth = s.depth == -1 ? desktop.depth : s.depth;
    int bestW = 10000, bestH = 10000;
    for (const ModeInfo& m : modes) {
        // A later mode must be smaller in both directions to replace the best so far: after
        // 1024x768, 1280x720 is passed over.
        if (m.width >= needW && m.height >= needH && m.depth >= depth && m.width < bestW &&
            m.height < bestH) {
            bestW = m.width;
            bestH = m.height;
            c.width = m.width;
            c.height = m.height;
            c.depth = m.depth;
        }
    }
    // The depth asked for is returned, not the mode's: a request for 16 met by a 32-bit mode gives
    // 16.
    if (c.width) c.depth = depth;
    return c;
}

}  // namespace kal
