/*
 * Settles the display settings in layers, each written over the one before: the configured mode
 * kind, the fields that kind implies, the applet's switches and last the applet's backfill. The
 * result is left in the settings record itself, so the order of the steps decides who wins. A
 * separate step then picks a screen mode for a full-screen picture from that finished record, and
 * it changes nothing but its return value.
 */
#include "display/display_config.h"

namespace kal {

namespace {

void FullScreenLook(PlayerState* s) {
    s->backfillKind = BackfillKind::Color;
    s->backfillColor = 0;
    s->hideTitleBar = true;
    s->borderless = true;
    s->fixed = true;
}

// A switch that was not given leaves the field as the mode kind set it; On and Off both replace
// it.
void Override(bool& field, SwitchOverride applet) {
    if (applet != SwitchOverride::NotGiven) field = applet == SwitchOverride::On;
}

// The display mode requester's buttons: 1 full screen (best fit), 2
// windowed, 3 or closed: full screen with manual choice.
DisplayModeKind AskedKind(int button) {
    if (button == 1) return DisplayModeKind::FullScreen;
    if (button == 2) return DisplayModeKind::Window;
    return DisplayModeKind::FullScreenManual;
}

void ApplyModeKind(PlayerState* s) {
    switch (s->displayModeKind) {
        case DisplayModeKind::Window:
            s->bestFit = false;
            s->modeId = -1;
            s->fixed = false;
            s->windowed = true;
            break;
        case DisplayModeKind::FullScreen:
            // Best fit is forced only when no mode id is set; with an id, bestFit stays as the
            // record has it.
            if (s->modeId == -1) s->bestFit = true;
            FullScreenLook(s);
            s->windowed = false;
            break;
        case DisplayModeKind::FullScreenManual:
            s->modeId = -1;
            s->bestFit = false;
            FullScreenLook(s);
            s->windowed = false;
            break;
        case DisplayModeKind::OwnScreen:
            s->windowed = false;
            // Width and height count only as a pair: 800 with -1 keeps the configured screen size.
            // The depth below is taken on its own.
            if (s->appletScreenWidth != -1 && s->appletScreenHeight != -1) {
                s->screenWidth = s->appletScreenWidth;
                s->screenHeight = s->appletScreenHeight;
            }
            if (s->appletScreenDepth != -1) s->depth = s->appletScreenDepth;
            break;
        case DisplayModeKind::FakeFullScreen:
            FullScreenLook(s);
            s->windowed = true;
            break;
        default:
            break;
    }
}

void ApplyAppletBackfill(PlayerState* s) {
    switch (s->appletBackfillKind) {
        // No applet backfill means the one already in the record stays, including the black one
        // from FullScreenLook.
        case BackfillKind::None: break;
        case BackfillKind::Color:
            s->backfillKind = BackfillKind::Color;
            s->backfillColor = s->appletBackfillColor;
            break;
        case BackfillKind::Gradient:
            s->backfillKind = BackfillKind::Gradient;
            s->backfillColor = s->appletBackfillColor;
            s->backfillEndColor = s->appletBackfillEndColor;
            break;
        case BackfillKind::Texture:
            s->backfillKind = BackfillKind::Texture;
            s->backfillBrush = s->appletBackfillBrush;
            break;
        case BackfillKind::Picture:
            s->backfillKind = BackfillKind::Picture;
            s->backfillBrush = s->appletBackfillBrush;
            s->pictureX = s->appletPictureX;
            s->pictureY = s->appletPictureY;
            s->backfillColor = s->appletBackfillColor;
            s->backfillEndColor = s->appletBackfillEndColor;
            break;
        default:  // an unknown kind is kept; it fills nothing
            s->backfillKind = s->appletBackfillKind;
            break;
    }
}

}  // namespace

void ResolveDisplaySettings(PlayerState* s, const AskDisplayMode& ask) {
    if (s->appletDisplayMode != DisplayModeKind::AsConfigured) s->displayModeKind = s->appletDisplayMode;
    // Without a requester the answer counts as 0, the same as a closed one, which gives full
    // screen with manual choice.
    if (s->displayModeKind == DisplayModeKind::Ask) s->displayModeKind = AskedKind(ask ? ask() : 0);
    ApplyModeKind(s);
    // The overrides must follow ApplyModeKind, which writes borderless, fixed and hideTitleBar
    // itself and would otherwise wipe out the applet's choice.
    Override(s->borderless, s->appletBorderless);
    Override(s->sizeable, s->appletSizeable);
    Override(s->fixed, s->appletFixed);
    Override(s->hideTitleBar, s->appletHideTitleBar);
    Override(s->hidePointer, s->appletHidePointer);
    Override(s->noModeSwitch, s->appletNoModeSwitch);
    ApplyAppletBackfill(s);
}

ScreenChoice ChooseScreenMode(const PlayerState& s, int picW, int picH, int frameW, int frameH,
                              const ScreenInfo& desktop, const std::vector<ModeInfo>& modes) {
    ScreenChoice c;
    int needW = picW + frameW, needH = picH + frameH;
    if (s.screenWidth != -1 && s.screenHeight != -1) {
        int sw = s.screenWidth == 0 ? desktop.width : s.screenWidth;
        int sh = s.screenHeight == 0 ? desktop.height : s.screenHeight;
        // For an 800x600 picture with a 16x39 frame, 816x639 is needed. A 1024x768 screen holds
        // both and becomes the new minimum; 800x600 holds just the picture, so the frame is
        // dropped; 640x480 leaves the minimum at 816x639.
        if (sw >= needW && sh >= needH) {
            needW = sw;
            needH = sh;
        } else if (sw >= picW && sh >= picH) {
            c.borderless = true;
            needW = sw;
            needH = sh;
        }
        // Smaller than even the picture: ignored.
    }
    int depth = s.depth == -1 ? desktop.depth : s.depth;
    int bestW = 10000, bestH = 10000;
    for (const ModeInfo& m : modes) {
        // A later mode wins only if it is smaller in both directions, so list order matters: after
        // 1280x720, a 1024x768 mode is not taken because 768 is above 720. Equal sizes keep the
        // first one found.
        if (m.width >= needW && m.height >= needH && m.depth >= depth && m.width < bestW &&
            m.height < bestH) {
            bestW = m.width;
            bestH = m.height;
            c.width = m.width;
            c.height = m.height;
            c.depth = m.depth;
        }
    }
    // The result carries the depth asked for, even when the mode found is deeper. With no fitting
    // mode the width stays 0, which OpenDisplay reports as an error.
    if (c.width) c.depth = depth;
    return c;
}

}  // namespace kal
