// The transition engine: what the commands refuse and how, the choices it
// makes before an effect runs, the completion, and a quit or a resize in
// the middle of an effect.
#include <cstdlib>

#include "display/display.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "transition_fixture.h"

namespace kal::test {
namespace {

class EngineTest : public TransitionTest {
protected:
    void SetUp() override {
        TransitionTest::SetUp();
        Open(32, 16);
        MakeBrush(5, 8, 4, [](int x, int y) { return NewPixel(x, y); });
    }
    // The display background as spelt pixels.
    std::string Background() {
        Frame f;
        const Bitmap* b = Display.background;
        f.width = b->width;
        f.height = b->height;
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x) f.pixels.push_back(BitmapRow(*b, y)[x] & 0xFFFFFF);
        return SpellFrame(f);
    }
};

struct RefusalCase {
    const char* script;
    ErrorCode code;
};

TEST_F(EngineTest, RefusesWhatTheCommandsCannotShow) {
    MakeBGPic(7, 32, 16, OldPixel);
    FindBGPic(7)->transparentColour = 0x100000;
    const RefusalCase cases[] = {
        // Effects outside the catalogue.
        {"DisplayTransitionFX(2, 141)", kErrWrongUsage},
        {"DisplayTransitionFX(2, -2)", kErrWrongUsage},
        {"DisplayBrushFX(5, 0, 0, 5000)", kErrWrongUsage},
        // Objects that do not exist.
        {"DisplayTransitionFX(99, #HSTRIPES)", kErrBGPicNotFound},
        {"DisplayBrushFX(99, 0, 0, #PUZZLE)", kErrBrushNotFound},
        {"DisplayTextObjectFX(99, 0, 0, #FADE)", kErrTextObjectNotFound},
        {"DisplayBGPicPartFX(99, 0, 0, 4, 4, #SUN)", kErrBGPicNotFound},
        // A background picture with a transparent colour.
        {"DisplayTransitionFX(7, #HSTRIPES)", kErrWrongUsage},
        // Parts outside their picture.
        {"DisplayBGPicPartFX(2, -1, 0, 4, 4)", kErrNegativeCoords},
        {"DisplayBGPicPartFX(2, 32, 0, 4, 4)", kErrCoordsRange},
        {"DisplayBGPicPartFX(2, 0, 0, 0, 4)", kErrSizeNotPositive},
        // Layer operations with layers off.
        {"ShowLayerFX(1, #HSTRIPES)", kErrLayersRequired},
        {"HideLayerFX(1, #CROSSFADE)", kErrLayersRequired},
        {"RemoveLayerFX(\"top\", #ZOOMCENTER)", kErrLayersRequired},
        {"UndoFX(#BRUSH, 5, #REVEALLEFT)", kErrLayersRequired},
        // Argument counts.
        {"DisplayTransitionFX()", kErrNotEnoughArguments},
        {"DisplayTransitionFX(2, 0, 0, 0, 0)", kErrTooManyArguments},
        {"DisplayBrushFX(5, 0)", kErrNotEnoughArguments},
        {"DisplayBGPicPartFX(2, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0)", kErrTooManyArguments},
        {"UndoFX(3)", kErrNotEnoughArguments},
    };
    for (const RefusalCase& c : cases) {
        const std::string window = SpellFrame(Window());
        EXPECT_EQ(Run(std::string(c.script) + "\n"), c.code) << c.script;
        EXPECT_EQ(FrameCount(), 0) << c.script;
        EXPECT_EQ(SpellFrame(Window()), window) << c.script;
        EXPECT_EQ(DisplayedBGPicId(), 1) << c.script;
    }
    EXPECT_EQ(Run("DisplayTransitionFX(99, #STAR)\n"), kErrBGPicNotFound);
    char text[128];
    FormatErrorText(kErrBGPicNotFound, text, sizeof text);
    EXPECT_STREQ(text, "Could not find BGPic 99!");
}

TEST_F(EngineTest, SpeedsAndParametersOutsideTheirRangeStillEndWithThePicture) {
    // Speed 0 and speeds below -3 are steps of one pixel (one line per frame here).
    for (const char* speed : {"0", "-4", "-1000"}) {
        EXPECT_EQ(CountFrames("#REVEALTOP", speed), 15) << speed;
        EXPECT_EQ(SpellFrame(Window()), Filled(32, 16, 'n')) << speed;
    }
    // Stripe sizes beyond the picture or below 1; colours beyond 24 bits.
    for (const char* parameter : {"1000", "-7", "$7FFFFFFF"}) {
        EXPECT_GT(CountFrames("#HSTRIPES", "4", parameter), 0) << parameter;
        EXPECT_EQ(SpellFrame(Window()), Filled(32, 16, 'n')) << parameter;
    }
    ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, #SLIDELEFT, 40, $FF00FF00)\n"), kOk);
    EXPECT_EQ(Frames()[0].At(0, 0), 0x00FF00u);
}

TEST_F(EngineTest, RandomEffectPicksFromTheWholeCatalogue) {
    // Enough draws that every effect of the catalogue comes up.
    std::srand(3);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, #RANDOMEFFECT, 20)\n"), kOk) << i;
        EXPECT_EQ(SpellFrame(Window()), Filled(32, 16, 'n')) << i;
    }
    // The default effect is RANDOMEFFECT, the default speed NORMALSPEED.
    ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2)\n"), kOk);
    EXPECT_EQ(DisplayedBGPicId(), 2);
}

TEST_F(EngineTest, ObjectsRunHStripesForWholePictureEffectsAndTypewriter) {
    // HSTRIPES with stripes of 2 rows: bands of 3 columns, even stripes from the left.
    for (const char* effect : {"#HOPENGATE", "#PUSHLEFT", "#ZOOMIN", "#TURNDOWNRIGHT", "#TYPEWRITER", "#HSTRIPES"}) {
        ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayBrushFX(5, 0, 0, " + std::string(effect) + ", 3, 2)\n"), kOk);
        ASSERT_EQ(Frames().size(), 3u) << effect;
        EXPECT_EQ(SpellFrame(Frames()[0]).substr(0, 33 * 4),
                  Rows({"nnnooooooooooooooooooooooooooooo", "nnnooooooooooooooooooooooooooooo",
                        "ooooonnnoooooooooooooooooooooooo", "ooooonnnoooooooooooooooooooooooo"}))
            << effect;
    }
}

TEST_F(EngineTest, AnObjectWhollyOffTheDisplayRunsNoEffectButIsDrawn) {
    ASSERT_EQ(Run("DisplayBrushFX(5, 40, 0, #CROSSFADE)\nDisplayBrushFX(5, -8, 0, #CROSSFADE)\n"), kOk);
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(SpellFrame(Window()), Filled(32, 16, 'o'));
    // Position constants resolve against the object's size.
    ASSERT_EQ(Run("DisplayBrushFX(5, #RIGHT, #BOTTOM, #REVEALLEFT, 10)\n"), kOk);
    const Frame w = Window();
    EXPECT_EQ(w.At(24, 12), NewPixel(0, 0));
    EXPECT_EQ(w.At(31, 15), NewPixel(7, 3));
    EXPECT_EQ(w.At(23, 12), OldPixel(23, 12));
}

TEST_F(EngineTest, BrushTransitionsDrawIntoTheDisplayBackgroundLikeDisplayBrush) {
    ASSERT_EQ(Run("DisplayBrushFX(5, 4, 2, #DISSOLVE, #FASTSPEED)\n"), kOk);
    std::string expected = Filled(32, 16, 'o');
    for (int y = 2; y < 6; ++y)
        for (int x = 4; x < 12; ++x) expected[static_cast<size_t>(y) * 33 + x] = '?';
    EXPECT_EQ(Background(), expected);  // the brush's own pixels
    EXPECT_EQ(SpellFrame(Window()), expected);
}

TEST_F(EngineTest, BackgroundPictureTransitionsCompleteLikeDisplayBGPic) {
    ASSERT_EQ(Run("DisplayTransitionFX(2, #VOPENCURTAIN, #FASTSPEED)\n"), kOk);
    EXPECT_EQ(DisplayedBGPicId(), 2);
    EXPECT_EQ(Background(), Filled(32, 16, 'n'));
    EXPECT_EQ(RenderState(), kRenderDisplay);
    // A displayed picture freed by the script goes when the next one shows.
    ASSERT_EQ(Run("FreeBGPic(2)\nDisplayTransitionFX(1, #HLINES2)\n"), kOk);
    EXPECT_EQ(FindBGPic(kReservedBGPicId), nullptr);
    EXPECT_EQ(FindBGPic(2), nullptr);
    EXPECT_EQ(SpellFrame(Window()), Filled(32, 16, 'o'));
}

TEST_F(EngineTest, APictureOfAnotherSizeResizesTheDisplayFirst) {
    MakeBGPic(3, 40, 10, NewPixel);
    ASSERT_EQ(Run("DisplayTransitionFX(3, #REVEALLEFT, #FASTSPEED)\n"), kOk);
    ASSERT_FALSE(Frames().empty());
    EXPECT_EQ(Frames()[0].width, 40);
    EXPECT_EQ(Frames()[0].height, 10);
    EXPECT_EQ(Display.width, 40);
    EXPECT_EQ(SpellFrame(Window()), Filled(40, 10, 'n'));
}

TEST_F(EngineTest, SelectedTargetsAllowOnlyTheirOwnObject) {
    MakeBrush(6, 4, 4, NewPixel);
    const RefusalCase cases[] = {
        {"SelectBrush(6)\nDisplayTransitionFX(2)", kErrSelectBrushActive},
        {"SelectBrush(6)\nDisplayBrushFX(5, 0, 0)", kErrSelectBrushActive},
        {"SelectMask(6)\nDisplayBrushFX(5, 0, 0)", kErrSelectMaskActive},
        {"SelectAlphaChannel(6)\nDisplayTransitionFX(2)", kErrSelectAlphaChannelActive},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(Run(std::string(c.script) + "\n"), c.code) << c.script;
        ASSERT_EQ(Run("EndSelect()\n"), kOk);
    }
    // The selected brush itself: the selection ends and the brush shows.
    ASSERT_EQ(Run("SelectBrush(5)\nDisplayBrushFX(5, 0, 0, #REVEALTOP, 10)\n"), kOk);
    EXPECT_EQ(RenderState(), kRenderDisplay);
    EXPECT_EQ(Window().At(7, 3), NewPixel(7, 3));
    // Double buffering ends first.
    ASSERT_EQ(Run("BeginDoubleBuffer()\nDisplayTransitionFX(2, #BARS)\n"), kOk);
    EXPECT_FALSE(Targets().doubleBufferActive);
    EXPECT_EQ(SpellFrame(Window()), Filled(32, 16, 'n'));
}

TEST_F(EngineTest, AQuitInTheMiddleEndsTheEffectAtOnceWithAConsistentPicture) {
    // HLINES takes a frame per row: 16 frames at 60 Hz, well after 100 ms.
    Open(32, 200);
    Inject(100, InputKind::CloseRequest);
    EXPECT_EQ(Run("DisplayTransitionFX(2, #HLINES, #NORMALSPEED)\nDisplayTransitionFX(1, #HLINES)\n"), kOk);
    EXPECT_TRUE(AbortIsRequested(L));
    EXPECT_GT(FrameCount(), 0);
    EXPECT_LT(FrameCount(), 40);
    // The picture changed as the command would have changed it.
    EXPECT_EQ(DisplayedBGPicId(), 2);
    EXPECT_EQ(Background(), Filled(32, 200, 'n'));
    EXPECT_EQ(SpellFrame(Window()), Filled(32, 200, 'n'));
}

TEST_F(EngineTest, AResizeInTheMiddleLeavesThePictureFollowingTheWindow) {
    Open(64, 64);
    Inject(100, InputKind::Resized, 48, 40);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #HLINES, #NORMALSPEED)\n"), kOk);
    EXPECT_EQ(FrameCount(), 64);
    EXPECT_EQ(DisplayedBGPicId(), 2);
    EXPECT_EQ(Display.width, 48);
    EXPECT_EQ(Display.height, 40);
    EXPECT_EQ(FindBGPic(2)->width, 48);
    // The window shows the displayed picture, scaled to the window's size.
    const Frame w = Window();
    ASSERT_EQ(w.width, 48);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(w.At(x, y), BitmapRow(*Display.background, y)[x] & 0xFFFFFF);
    EXPECT_EQ(w.At(47, 39) >> 16, 0x20u);
}

}  // namespace
}  // namespace kal::test
