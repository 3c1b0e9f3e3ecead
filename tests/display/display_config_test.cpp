/*
 * Checks how display settings are resolved into window fields and how a full-screen mode is chosen
 * from a list of modes. The settings tests fill a PlayerState with defaults, change a few fields,
 * let ResolveDisplaySettings rewrite the state in place and then read the same fields back. The
 * mode tests pass the state with a picture size, frame size, desktop and mode list to
 * ChooseScreenMode and look only at the returned choice. No window is opened, so the cases are
 * plain values in and out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "display/display_config.h"

namespace kal {
namespace {

// Gives each case a state of its own. ResolveDisplaySettings writes into the state it is given, so
// a shared one would carry one row's result into the next.
std::unique_ptr<PlayerState> Defaults() {
    auto s = std::make_unique<PlayerState>();
    SetPlayerDefaults(s.get());
    return s;
}

TEST(DisplaySettings, KindsSetTheirLook) {
    using K = DisplayModeKind;
    struct Case {
        K kind;
        bool windowed, borderless, fixed, hideTitleBar;
        BackfillKind backfillKind;
        int backfillColor;
    } cases[] = {
        {K::Window, true, false, false, false, BackfillKind::None, -1},  // window: fixed cleared
        {K::FullScreen, false, true, true, true, BackfillKind::Color, 0},  // full screen: black backfill, no frame
        {K::FullScreenManual, false, true, true, true, BackfillKind::Color, 0},
        {K::FakeFullScreen, true, true, true, true, BackfillKind::Color, 0},  // fake full screen stays a window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        auto s = Defaults();
        // Starts from true so that the Window row proves the field is cleared; from false it would
        // pass even if the kind left it alone.
        s->fixed = true;
        s->displayModeKind = c.kind;
        ResolveDisplaySettings(s.get(), nullptr);
        EXPECT_EQ(s->windowed, c.windowed);
        EXPECT_EQ(s->borderless, c.borderless);
        EXPECT_EQ(s->fixed, c.fixed);
        EXPECT_EQ(s->hideTitleBar, c.hideTitleBar);
        EXPECT_EQ(s->backfillKind, c.backfillKind);
        EXPECT_EQ(s->backfillColor, c.backfillColor);
    }
}

TEST(DisplaySettings, AskingMapsTheButtonsAndAppletKindWins) {
    using K = DisplayModeKind;
    // Button 0 gives the same kind as button 3, so an answer of 0 still ends in a usable mode.
    const std::pair<int, K> answers[] = {{1, K::FullScreen}, {2, K::Window}, {3, K::FullScreenManual},
                                         {0, K::FullScreenManual}};
    for (auto [button, kind] : answers) {
        auto s = Defaults();
        s->appletDisplayMode = K::Ask;  // replaces the configured kind
        // Differs from the applet's Ask on purpose: if this kind won, the callback would not run
        // and asked would stay 0.
        s->displayModeKind = K::Window;
        int asked = 0;
        ResolveDisplaySettings(s.get(), [&] {
            ++asked;
            return button;
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(s->displayModeKind, kind) << "button " << button;
    }
}

TEST(DisplaySettings, OwnScreenAndAppletOverrides) {
    auto s = Defaults();
    s->displayModeKind = DisplayModeKind::OwnScreen;
    s->appletScreenWidth = 800;
    s->appletScreenHeight = 600;
    s->appletScreenDepth = 16;
    s->appletBorderless = SwitchOverride::On;
    s->appletSizeable = SwitchOverride::Off;
    // Set to true first, so that the applet's Off override has something to clear.
    s->sizeable = true;
    s->appletBackfillKind = BackfillKind::Picture;
    s->appletBackfillBrush = 7;
    s->appletPictureX = 10;
    s->appletPictureY = 20;
    s->appletBackfillColor = 0x112233;
    s->appletBackfillEndColor = 0x445566;
    ResolveDisplaySettings(s.get(), nullptr);
    EXPECT_FALSE(s->windowed);
    EXPECT_EQ(s->screenWidth, 800);
    EXPECT_EQ(s->screenHeight, 600);
    EXPECT_EQ(s->depth, 16);
    EXPECT_TRUE(s->borderless);
    EXPECT_FALSE(s->sizeable);
    EXPECT_FALSE(s->fixed);  // no override given
    EXPECT_EQ(s->backfillKind, BackfillKind::Picture);
    EXPECT_EQ(s->backfillBrush, 7);
    EXPECT_EQ(s->pictureX, 10);
    EXPECT_EQ(s->pictureY, 20);
    EXPECT_EQ(s->backfillColor, 0x112233);
    EXPECT_EQ(s->backfillEndColor, 0x445566);
}

TEST(ScreenMode, PicksTheSmallestModeThatHoldsThePicture) {
    ScreenInfo desktop{1920, 1080, 32, 60};
    // The list is unsorted and holds 640x480 in two depths. The result must be the 32-bit one,
    // which matches the desktop's depth.
    std::vector<ModeInfo> modes{{1920, 1080, 32, 60}, {800, 600, 32, 60}, {640, 480, 32, 60},
                                {640, 480, 16, 60}, {1024, 768, 32, 60}};
    auto s = Defaults();
    ScreenChoice c = ChooseScreenMode(*s, 640, 480, 0, 0, desktop, modes);
    EXPECT_EQ(c.width, 640);
    EXPECT_EQ(c.height, 480);
    EXPECT_EQ(c.depth, 32);
    // A frame needs room: 640x480 no longer holds it.
    c = ChooseScreenMode(*s, 640, 480, 8, 30, desktop, modes);
    EXPECT_EQ(c.width, 800);
    // Too big for every mode.
    c = ChooseScreenMode(*s, 2000, 1200, 0, 0, desktop, modes);
    // A width of 0 is how the chooser reports that no mode fits.
    EXPECT_EQ(c.width, 0);
}

TEST(ScreenMode, RequestedScreenSizeRule) {
    ScreenInfo desktop{1920, 1080, 32, 60};
    std::vector<ModeInfo> modes{{1920, 1080, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60},
                                {640, 480, 32, 60}};
    struct Case {
        int sw, sh, frameW, frameH;
        int width;
        bool borderless;
    } cases[] = {
        {1024, 768, 0, 0, 1024, false},  // large enough: used
        {0, 0, 0, 0, 1920, false},       // 0 = the desktop's size
        {645, 485, 8, 30, 800, true},    // holds the picture but not the frame: frame dropped
        {320, 200, 0, 0, 640, false},    // smaller than the picture: ignored
    };
    for (const Case& c : cases) {
        auto s = Defaults();
        s->screenWidth = c.sw;
        s->screenHeight = c.sh;
        // The picture is 640x480 in each row. With 645x485 requested, the framed size 648x510 does
        // not fit but the bare picture does, so borderless is set and 800x600 is the smallest mode
        // holding the request.
        ScreenChoice got = ChooseScreenMode(*s, 640, 480, c.frameW, c.frameH, desktop, modes);
        EXPECT_EQ(got.width, c.width) << c.sw << "x" << c.sh;
        EXPECT_EQ(got.borderless, c.borderless) << c.sw << "x" << c.sh;
    }
}

}  // namespace
}  // namespace kal
