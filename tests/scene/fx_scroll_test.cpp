// The scrolling effects: the object moves in from outside the picture
// (hiding, removing or undoing a layer: out to that point) along the move
// engine's path, one step of the speed per frame. Reference frames worked
// out by hand: a letter names the column (or row) a pixel comes from,
// lower case the old picture, upper case the new one.
#include "display/display.h"
#include "imaging/bitmap.h"
#include "pictures/draw_target_state.h"
#include "transition_fixture.h"

namespace kal::test {
namespace {

using ScrollTest = TransitionTest;
using Spelling = std::vector<std::string>;

TEST_F(ScrollTest, PicturesMoveInAlongTheirAxis) {
    Open(8, 2);
    // From x = -8 by 3 pixels a frame: -5, -2, then the last step stops at 0.
    Spelling left = Spelt("#SCROLLLEFT", "3", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0], Rows({"FGHdefgh", "FGHdefgh"}));
    EXPECT_EQ(left[1], Rows({"CDEFGHgh", "CDEFGHgh"}));
    EXPECT_EQ(left[2], Rows({"ABCDEFGH", "ABCDEFGH"}));
    Spelling right = Spelt("#SCROLLEAST", "3", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[0], Rows({"abcdeABC", "abcdeABC"}));
    EXPECT_EQ(right[1], Rows({"abABCDEF", "abABCDEF"}));
    EXPECT_EQ(right[2], Rows({"ABCDEFGH", "ABCDEFGH"}));

    Open(2, 4);
    Spelling top = Spelt("#SCROLLTOP", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], Rows({"DD", "bb", "cc", "dd"}));
    EXPECT_EQ(top[1], Rows({"CC", "DD", "cc", "dd"}));
    EXPECT_EQ(top[3], Rows({"AA", "BB", "CC", "DD"}));
    Spelling bottom = Spelt("#SCROLLSOUTH", "3", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom[0], Rows({"aa", "AA", "BB", "CC"}));
    EXPECT_EQ(bottom[1], Rows({"AA", "BB", "CC", "DD"}));
}

TEST_F(ScrollTest, DiagonalsStepBothAxesFromTheCorner) {
    // 4 x 4: steps of 2 along y, the 4 columns over those 2 frames along x.
    Open(4, 4);
    struct Corner {
        const char* effect;
        int x, y;  // where the picture's corner lies after the first frame
    };
    const Corner corners[] = {{"#SCROLLNORTHEAST", 2, -2}, {"#SCROLLSOUTHEAST", 2, 2},
                              {"#SCROLLSOUTHWEST", -2, 2}, {"#SCROLLNORTHWEST", -2, -2}};
    for (const Corner& c : corners) {
        ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, " + std::string(c.effect) + ", 2)\n"), kOk);
        ASSERT_EQ(Frames().size(), 2u) << c.effect;
        const Frame& f = Frames()[0];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const int nx = x - c.x, ny = y - c.y;
                const bool fresh = nx >= 0 && nx < 4 && ny >= 0 && ny < 4;
                EXPECT_EQ(f.At(x, y), fresh ? NewPixel(nx, ny) : OldPixel(x, y)) << c.effect << " " << x << "," << y;
            }
        EXPECT_EQ(SpellFrame(Frames()[1]), Filled(4, 4, 'n')) << c.effect;
        EXPECT_EQ(DisplayedBGPicId(), 2) << c.effect;
    }
}

TEST_F(ScrollTest, FramesFollowTheMoveSpeeds) {
    // 10, 15 and 5 pixels a frame, the last step cut at the end.
    Open(32, 16);
    struct Count {
        const char* effect;
        const char* speed;
        long frames;
    };
    const Count counts[] = {
        {"#SCROLLLEFT", "#NORMALSPEED", 4}, {"#SCROLLLEFT", "#FASTSPEED", 3}, {"#SCROLLLEFT", "#SLOWSPEED", 7},
        {"#SCROLLTOP", "#NORMALSPEED", 2},  {"#SCROLLTOP", "#FASTSPEED", 2},  {"#SCROLLTOP", "#SLOWSPEED", 4},
        // Wider than tall: diagonals step along x.
        {"#SCROLLSOUTHWEST", "#SLOWSPEED", 7},
        // Speeds the move has no step for are one pixel a frame.
        {"#SCROLLBOTTOM", "0", 16}, {"#SCROLLBOTTOM", "-7", 16},
    };
    for (const Count& c : counts)
        EXPECT_EQ(CountFrames(c.effect, c.speed, "#RANDOMPARAMETER"), c.frames) << c.effect << " " << c.speed;
}

TEST_F(ScrollTest, TheParameterIsTheMotionType) {
    // BOUNCE overshoots the end first: a frame shows the picture beyond it.
    Open(32, 4);
    ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, #SCROLLLEFT, 8, 1)\n"), kOk);
    EXPECT_GT(Frames().size(), 4u);
    bool beyond = false;
    for (const Frame& f : Frames()) beyond = beyond || (f.At(0, 0) == OldPixel(0, 0) && f.At(31, 0) != NewPixel(31, 0));
    EXPECT_TRUE(beyond);
    EXPECT_EQ(SpellFrame(Frames().back()), Filled(32, 4, 'n'));
}

TEST_F(ScrollTest, ABrushMovesInAndStaysAsDisplayBrushLeavesIt) {
    Open(8, 4);
    MakeBrush(5, 2, 2, NewPixel);
    // From y = 4 (just below the picture) to 1, a pixel a frame.
    ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayBrushFX(5, 4, 1, #SCROLLBOTTOM, 1)\n"), kOk);
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(SpellFrame(Frames()[0]), Rows({"oooooooo", "oooooooo", "oooooooo", "oooo??oo"}));
    EXPECT_EQ(Frames()[0].At(4, 3), NewPixel(0, 0));
    EXPECT_EQ(Frames()[1].At(5, 3), NewPixel(1, 1));
    const std::string plain = Rows({"oooooooo", "oooo??oo", "oooo??oo", "oooooooo"});
    EXPECT_EQ(SpellFrame(Frames()[2]), plain);
    EXPECT_EQ(Window().At(4, 1), NewPixel(0, 0));
    // Layers are off again and the brush is part of the display background.
    EXPECT_EQ(Run("ShowLayer(1)\n"), kErrLayersRequired);
    EXPECT_EQ(BitmapRow(*Display.background, 1)[4] & 0xFFFFFF, NewPixel(0, 0));
    EXPECT_EQ(BitmapRow(*Display.background, 3)[4] & 0xFFFFFF, OldPixel(4, 3));
    // The temporary brush of a picture's scroll is gone afterwards.
    ASSERT_EQ(Run("DisplayTransitionFX(2, #SCROLLTOP)\n"), kOk);
    EXPECT_EQ(Run("FreeBrush(12131213)\n"), kErrBrushNotFound);
}

TEST_F(ScrollTest, WithLayersObjectsAndPartsEndAsLayers) {
    Open(8, 4);
    MakeBrush(5, 2, 2, NewPixel);
    ASSERT_EQ(Run("EnableLayers()\nDisplayBGPic(1)\nDisplayBrushFX(5, 1, 1, #SCROLLRIGHT, 4)\n"
                  "DisplayBGPicPartFX(2, 0, 0, 2, 2, #SCROLLNORTHWEST, 4, -1, 5, 2)\n"),
              kOk);
    const Frame w = Window();
    EXPECT_EQ(w.At(1, 1), NewPixel(0, 0));
    EXPECT_EQ(w.At(6, 3), NewPixel(1, 1));
    // Two layers: the brush and the part; the scroll's own brush left none.
    EXPECT_EQ(Run("ShowLayer(2)\n"), kOk);
    EXPECT_EQ(Run("ShowLayer(3)\n"), kErrLayerRange);
    ASSERT_EQ(Run("FreeLayers()\nDisableLayers()\n"), kOk);
}

TEST_F(ScrollTest, LayersMoveOutWithoutMirroring) {
    Open(16, 4);
    MakeBrush(5, 8, 4, NewPixel);
    ASSERT_EQ(Run("EnableLayers()\nDisplayBGPic(1)\nDisplayBrush(5, 4, 0)\nHideLayerFX(1, #SCROLLLEFT, 4)\n"), kOk);
    // From x = 4 to -8, out to the left edge: 0, -4, -8.
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(Frames()[0].At(0, 0), NewPixel(0, 0));
    EXPECT_EQ(Frames()[0].At(8, 0), OldPixel(8, 0));
    EXPECT_EQ(Frames()[1].At(0, 0), NewPixel(4, 0));
    EXPECT_EQ(SpellFrame(Frames()[2]), Filled(16, 4, 'o'));
    // The hidden layer stays where it went: shown with a scroll from there, it does not move.
    ASSERT_EQ(Run("ShowLayerFX(1, #SCROLLLEFT, 4)\n"), kOk);
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(SpellFrame(Window()), Filled(16, 4, 'o'));
    // A layer hidden in place comes in from the same side: -8 to 4 by 4.
    ASSERT_EQ(Run("FreeLayers()\nDisplayBrush(5, 4, 0)\nHideLayer(1)\nShowLayerFX(1, #SCROLLLEFT, 4)\n"), kOk);
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(Frames()[0].At(0, 0), NewPixel(4, 0));
    EXPECT_EQ(Window().At(4, 0), NewPixel(0, 0));
    EXPECT_EQ(Window().At(3, 0), OldPixel(3, 0));
    ASSERT_EQ(Run("FreeLayers()\nDisableLayers()\n"), kOk);
}

TEST_F(ScrollTest, BadLayerRequestsFailAsTheOtherEffects) {
    Open(8, 4);
    EXPECT_EQ(Run("ShowLayerFX(1, #SCROLLLEFT)\n"), kErrLayersRequired);
    ASSERT_EQ(Run("EnableLayers()\n"), kOk);
    EXPECT_EQ(Run("HideLayerFX(3, #SCROLLTOP)\n"), kErrLayerRange);
    EXPECT_EQ(Run("UndoFX(#BRUSH, 5, #SCROLLTOP)\n"), kErrObjectNotFound);
    EXPECT_EQ(Run("DisplayBrushFX(77, 0, 0, #SCROLLTOP)\n"), kErrBrushNotFound);
    ASSERT_EQ(Run("DisableLayers()\n"), kOk);
}

}  // namespace
}  // namespace kal::test
