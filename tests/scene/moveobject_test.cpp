// The moveobject library on the headless player: brushes, text objects,
// layers, anims and sprites moved frame by frame, what stays behind, the
// speeds, an object that goes away during its move and a quit request.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/script_thread.h"
#include "layers_fixture.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "platform/platform.h"
#include "scene/anim.h"
#include "scene/anim_files.h"
#include "scene/layer_stack.h"
#include "scene/sprite.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// Runs before every frame's abort check of a move (the count is 1-based).
std::function<void(int)> g_eachFrame;
int g_frames = 0;

// Counts the check, runs the test's hook, then passes LineHook's result on, so a quit request can
// still end a move under test.
int CountingCheck(ScriptState* L) {
    ++g_frames;
    if (g_eachFrame) g_eachFrame(g_frames);
    return LineHook(L);
}

// Shares g_eachFrame and g_frames with CountingCheck: a test sets the hook, runs a script, and
// reads what the hook recorded. Hooks capture test locals by reference, so they must be cleared
// before those locals are used for anything else or go away.
class Moves : public LayersTest {
protected:
    void SetUp() override {
        // The layers switch outlives a test, so it is put off before the base fixture sets up the
        // display.
        SetLayersOn(false);
        LayersTest::SetUp();
        SetAbortCheck(CountingCheck);
        g_frames = 0;
        g_eachFrame = nullptr;
        Ok("CreateBrush(1, 20, 10, $FF0000)");
    }
    void TearDown() override {
        // The test body's locals are already gone here; a hook left set would write into them if a
        // check ran during the base TearDown.
        g_eachFrame = nullptr;
        LayersTest::TearDown();
    }
    BGPic* Pic() { return DisplayedBGPic(); }
    int32_t Layers() { return LayerCount(Pic()); }
    // The mask drops the top byte, so the result compares directly with a $RRGGBB colour.
    uint32_t BackgroundPixel(int x, int y) { return BitmapRow(*DisplayBackground(), y)[x] & 0xFFFFFF; }
    // Where layer n is in each frame of the move the script makes.
    std::vector<int32_t> LayerXs(const std::string& script, int32_t n) {
        std::vector<int32_t> xs;
        g_eachFrame = [&](int) {
            // Frames without layer n are skipped, so the list can be shorter than the move, or
            // empty.
            if (const Layer* l = FindLayer(Pic(), n)) xs.push_back(l->x);
        };
        EXPECT_EQ(Run(script), kOk) << script;
        g_eachFrame = nullptr;
        return xs;
    }
};

TEST_F(Moves, ABrushWithLayersOffEndsPaintedWithoutALayer) {
    // For the move, a layer of its own carries the brush.
    std::vector<int32_t> xs;
    std::vector<bool> layersOn;
    g_eachFrame = [&](int) {
        xs.push_back(LayerCount(Pic()) == 1 ? FindLayer(Pic(), 1)->x : -1);
        layersOn.push_back(LayersOn());
    };
    Ok("MoveBrush(1, 0, 0, 100, 0)");
    // The first check comes after the first step: 100 pixels at 10 a frame give ten entries, and
    // the start, 0, is not among them.
    EXPECT_EQ(xs, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(layersOn, std::vector<bool>(10, true));
    EXPECT_EQ(Layers(), 0);
    EXPECT_FALSE(LayersOn());
    EXPECT_EQ(BackgroundPixel(100, 5), 0xFF0000u);
    EXPECT_EQ(FramePixel(100, 5), 0xFF0000u);
    EXPECT_EQ(BackgroundPixel(10, 5), displayColour);  // only the end is painted
    // Column 45 was covered while the brush stood at 30 (30..49) and at 40 (40..59), so the plain
    // colour here shows that the move leaves no trail.
    EXPECT_EQ(FramePixel(45, 5), displayColour);
}

TEST_F(Moves, WithLayersOnTheLayerStaysAtTheEnd) {
    const std::vector<int32_t> xs = LayerXs("EnableLayers()\nMoveBrush(1, 0, 0, 50, 0, #FASTSPEED)", 1);
    // Steps of 15 would go from 45 to 60; the last one is shortened to land exactly on 50.
    EXPECT_EQ(xs, (std::vector<int32_t>{15, 30, 45, 50}));
    ASSERT_EQ(Layers(), 1);
    EXPECT_EQ(FindLayer(Pic(), 1)->x, 50);
    EXPECT_EQ(BackgroundPixel(50, 5), displayColour);
    EXPECT_EQ(FramePixel(50, 5), 0xFF0000u);
    // The next move of the brush takes its topmost layer along.
    Ok("MoveBrush(1, #USELAYERPOSITION, 0, 50, 60, 30)");
    // Still one layer: the brush's existing layer was moved, and no second one was added.
    EXPECT_EQ(Layers(), 1);
    EXPECT_EQ(FindLayer(Pic(), 1)->y, 60);
}

TEST_F(Moves, FarEndsAreCutToJustOutsideThePicture) {
    const std::vector<int32_t> xs = LayerXs("EnableLayers()\nMoveBrush(1, -1000, 0, 2000, 0, 100)", 1);
    ASSERT_FALSE(xs.empty());
    // The brush is 20 wide, so -1000 becomes -20, where it is just out of sight; one step of 100
    // gives 80.
    EXPECT_EQ(xs.front(), -20 + 100);
    // The picture is 160 wide, so 2000 becomes 160. From 80 the next step would reach 180 and is
    // cut to 160, which makes two frames in all.
    EXPECT_EQ(xs.back(), 160);
    EXPECT_EQ(xs.size(), 2u);
}

TEST_F(Moves, LayersByNumberOrNameFromWhereTheyAre) {
    Ok("EnableLayers()\nCreateBrush(2, 8, 8, $00FF00)\nDisplayBrush(2, 30, 40)\nDisplayBrush(1, 0, 0)\n"
       "SetLayerName(1, \"green\")");
    const std::vector<int32_t> xs =
        LayerXs("MoveLayer(\"green\", #USELAYERPOSITION, #USELAYERPOSITION, 60, 40)", 1);
    // Brush 2 was displayed first, so it is layer 1, at x 30; the default step of 10 leads from
    // there to 60.
    EXPECT_EQ(xs, (std::vector<int32_t>{40, 50, 60}));
    EXPECT_EQ(FramePixel(62, 42), 0x00FF00u);
    EXPECT_EQ(FramePixel(32, 42), displayColour);
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        {"MoveLayer(5, 0, 0, 9, 9)", kErrLayerRange},
        {"MoveLayer(\"nobody\", 0, 0, 9, 9)", kErrLayerRange},
        {"MoveLayer(1, 0, 0, 9, 9, 0)", kErrWrongUsage},
        {"MoveLayer(1, 0, 0, 9, 9, -4)", kErrWrongUsage},
        {"DisableLayers()\nMoveLayer(1, 0, 0, 9, 9)", kErrLayersRequired},
        {"MoveBrush(8, 0, 0, 9, 9)", kErrBrushNotFound},
        {"MoveTextObject(8, 0, 0, 9, 9)", kErrTextObjectNotFound},
        {"MoveAnim(8, 0, 0, 9, 9)", kErrAnimNotFound},
        {"MoveSprite(8, 0, 0, 9, 9)", kErrLayersMustBeOff},
        {"CreateBrush(3, 4, 4)\nSelectBrush(3)\nMoveBrush(1, 0, 0, 9, 9)", kErrSelectBrushActive},
    };
    // The cases run in order and share their state. After DisableLayers() the picture still holds
    // its layers, which is why MoveSprite is refused before sprite 8 is even looked up. The last
    // case leaves brush 3 selected, so nothing may follow it.
    for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.code) << c.script;
}

TEST_F(Moves, TextObjectsMoveAsLayersToo) {
    Ok("CreateTextObject(1, \"Hello\")\nMoveTextObject(1, 0, 0, 40, 30)");
    EXPECT_EQ(Layers(), 0);
    int ink = 0;
    // Counts the pixels in a 30 x 8 window at the end position that differ from the background; a
    // threshold is enough, as the exact count depends on the font.
    for (int y = 30; y < 38; ++y)
        for (int x = 40; x < 70; ++x) ink += BackgroundPixel(x, y) != displayColour;
    EXPECT_GT(ink, 10);
}

TEST_F(Moves, SpritesMoveAsSpritesAndStepTheirFrames) {
    Ok("CreateBrush(2, 30, 10, $0000FF)\nCreateSprite(2, #BRUSH, 2, 10, 10, 3)");
    struct Case {
        const char* delay;
        std::vector<int32_t> frames;
    } cases[] = {
        {"-1", {1, 2, 3, 1, 2, 3}},
        {"0", {1, 2, 3, 1, 2, 3}},
        {"1", {1, 1, 2, 2, 3, 3}},
        {"2", {1, 1, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        // Puts the sprite back on frame 1; otherwise each case would go on from the frame the one
        // before ended with.
        Ok("DisplaySprite(2, 0, 0, 1)");
        std::vector<int32_t> frames;
        g_eachFrame = [&](int) { frames.push_back(FindSpriteInstance(Pic(), 2)->frame); };
        Ok(std::string("MoveSprite(2, 0, 0, 60, 0, 10, ") + c.delay + ")");
        g_eachFrame = nullptr;  // it refers to this case's frames
        // 60 pixels at 10 a frame make six entries. A frame stays for delay + 1 steps, so delay 2
        // shows frame 1 three times, then frame 2 three times; -1 steps like 0.
        EXPECT_EQ(frames, c.frames) << c.delay;
        EXPECT_EQ(FindSpriteInstance(Pic(), 2)->x, 60);
    }
    EXPECT_EQ(Layers(), 0);
    // A sprite not shown yet appears at the start.
    Ok("CreateSprite(3, #BRUSH, 1)\nMoveSprite(3, 10, 10, 10, 30)");
    EXPECT_EQ(FindSpriteInstance(Pic(), 3)->y, 30);
    EXPECT_EQ(FramePixel(12, 32), 0xFF0000u);
    // The error comes from EnableLayers(), which refuses while sprites are on screen, so the move
    // is not reached.
    EXPECT_EQ(Run("EnableLayers()\nMoveSprite(3, 0, 0, 9, 9)"), kErrRemoveSprites);
}

TEST_F(Moves, AnimsMoveAsLayersStepTheirFramesAndEndPainted) {
    TempDir dir;
    std::vector<std::vector<uint8_t>> frames;
    // Frame k is filled with palette entry k + 1: frame 0 is red, frame 1 green and frame 2 blue.
    for (uint8_t k = 0; k < 3; ++k) frames.push_back(std::vector<uint8_t>(16 * 8, static_cast<uint8_t>(k + 1)));
    const std::string file = dir.Write("three.anim", MakeAnim(frames, 16, 8, 2, {0, 0xFF0000, 0x00FF00, 0x0000FF}));
    for (const char* load : {"LoadAnim(1, \"", "LoadAnim(1, \"%\", {fromdisk = True})"}) {
        std::string script = load;
        // The second form has a % to be replaced by the path; the first is only a beginning and
        // gets the path, the quote and the bracket appended.
        if (script.find('%') != std::string::npos) script.replace(script.find('%'), 1, file);
        else script += file + "\")";
        Ok(script);
        std::vector<int32_t> shown;
        g_eachFrame = [&](int) {
            if (const Layer* l = FindLayer(Pic(), 1)) shown.push_back(l->frame);
        };
        Ok("MoveAnim(1, 0, 50, 50, 50, 10, 0)");
        g_eachFrame = nullptr;
        // Layer frames count from 0, unlike a sprite's. Five steps over three frames wrap once and
        // arrive with frame 1.
        EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0, 1})) << load;
        EXPECT_EQ(Layers(), 0) << load;
        // The frame it arrived with (frame 1: red) is painted at the end.
        EXPECT_EQ(BackgroundPixel(52, 52), 0x00FF00u) << load;
        EXPECT_EQ(FramePixel(52, 52), 0x00FF00u) << load;
    }
    Ok("EnableLayers()\nMoveAnim(1, 0, 0, 30, 0)");
    ASSERT_EQ(Layers(), 1);
    EXPECT_EQ(FindLayer(Pic(), 1)->x, 30);
    EXPECT_EQ(FindLayer(Pic(), 1)->type, ObjectType::Anim);
}

TEST_F(Moves, MotionTypesThroughTheCommands) {
    std::vector<int32_t> ys;
    g_eachFrame = [&](int) { ys.push_back(FindLayer(Pic(), 1)->y); };
    Ok("EnableLayers()\nMoveBrush(1, 0, 60, 150, 60, 5, #SINE)");
    ASSERT_EQ(ys.size(), 30u);
    // Start and end share y 60, so any spread in y comes from the sine path; 150 pixels at 5 a
    // frame give the 30 entries.
    EXPECT_GT(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()), 40);
    EXPECT_EQ(ys.back(), 60);
    std::vector<int32_t> xs;
    g_eachFrame = [&](int) { xs.push_back(FindLayer(Pic(), 1)->x); };
    Ok("MoveBrush(1, 150, 60, 150, 100, 5, #SINE)");  // vertical: straight
    // 40 pixels down at 5 a frame are eight frames, with x unchanged in each.
    EXPECT_EQ(xs, std::vector<int32_t>(8, 150));
}

TEST_F(Moves, AnObjectThatGoesAwayDuringItsMoveEndsIt) {
    // Leaves a layer on the picture with layers switched off; the first case removes it, since
    // sprites cannot be shown while the picture holds one.
    Ok("CreateSprite(1, #BRUSH, 1)\nCreateBrush(2, 30, 10)\nCreateAnim(2, 2, 10, 10, 3)\n"
       "EnableLayers()\nDisplayBrush(1, 0, 100)\nDisableLayers()");
    struct Case {
        const char* script;
        std::function<void()> freeIt;
        int frames;  // the move's frames when nothing goes away
    } cases[] = {
        {"EnableLayers()\nRemoveLayer(1)\nDisableLayers()\nMoveSprite(1, 0, 0, 150, 0)", [] { FreeSpriteObject(1); }, 15},
        {"MoveBrush(1, 0, 0, 150, 0)", [] { FreeBrushById(1); }, 15},
        {"MoveAnim(2, 0, 0, 150, 0)", [] { FreeAnimById(2); }, 15},
        {"CreateBrush(1, 20, 10)\nEnableLayers()\nDisplayBrush(1, 0, 0)\nMoveLayer(1, 0, 0, 150, 0)",
         [] { RemoveLayerAt(DisplayedBGPic(), 1, true); }, 15},
    };
    // Order matters: the second case frees brush 1, so the fourth creates it again before showing
    // it.
    for (const Case& c : cases) {
        g_frames = 0;
        g_eachFrame = [&](int n) {
            // The object goes in the third frame, well before the 15 that 150 pixels at 10 a frame
            // would take.
            if (n == 3) c.freeIt();
        };
        EXPECT_EQ(Run(c.script), kOk) << c.script;
        g_eachFrame = nullptr;
        EXPECT_LE(g_frames, c.frames) << c.script;
    }
    // The sprite and the layer ended their moves at once; the brush and
    // the anim moved on with the copies their layers kept.
    EXPECT_EQ(FindSprite(1), nullptr);
    EXPECT_EQ(Layers(), 0);
    // The brush's move painted red at this spot earlier, so black here can only come from the anim
    // painted over it.
    EXPECT_EQ(FramePixel(151, 5), 0u);  // the anim's last copy was painted at the end
}

TEST_F(Moves, AQuitRequestEndsTheMoveWhereItIs) {
    InputEvent close;
    close.kind = InputKind::CloseRequest;
    backend->Inject(100, close);
    // Ending on a quit request is not a script error, hence kOk.
    EXPECT_EQ(Run("MoveBrush(1, 0, 0, 0, 110, 1)\nCreateBrush(5, 1, 1)"), kOk);
    EXPECT_GT(g_frames, 3);
    // At 1 pixel a frame the whole way would take 110 frames, so fewer than 100 means the move was
    // cut short.
    EXPECT_LT(g_frames, 100);
    EXPECT_EQ(Layers(), 0);
    EXPECT_FALSE(LayersOn());
    // The brush's top is about g_frames rows down and it is 10 rows high, so two rows further lies
    // inside it even if the last step was not made.
    EXPECT_EQ(BackgroundPixel(5, g_frames + 2), 0xFF0000u);  // painted where it stopped
}

}  // namespace
}  // namespace kal::test
