// Layers composed over the background: what the window shows after layers
// are added and removed in any order, compared pixel by pixel with the
// same scene drawn without the removed objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers_fixture.h"

namespace kal::test {
namespace {

// Brushes with a mask (1: a ring of colour 0 made transparent), an alpha
// channel (2: a column of alpha steps), and plain (3, 4), and a picture
// whose parts become layers (2).
const char* const kObjects =
    "CreateBrush(1, 40, 30, $FF0000)\n"
    "CreateBrush(9, 20, 10, 0)\n"
    "SelectBrush(1)\nDisplayBrush(9, 10, 10)\nEndSelect()\n"
    "SetBrushTransparency(1, 0)\n"
    "CreateBrush(2, 36, 36, $00FF00)\n"
    "CreateBrush(8, 12, 36, 0)\n"
    "SelectAlphaChannel(2)\n"
    "SetAlphaIntensity(40)\nDisplayBrush(8, 0, 0)\n"
    "SetAlphaIntensity(128)\nDisplayBrush(8, 12, 0)\n"
    "SetAlphaIntensity(0)\nDisplayBrush(8, 24, 0)\n"
    "EndSelect()\n"
    "CreateBrush(3, 50, 20, $0000FF)\n"
    "CreateBrush(4, 16, 16, $FFFF00)\n"
    "CreateGradientBGPic(2, 0, $000000, $FFFFFF, 160, 120)\n";

// Six display commands; each scene is the subset left after removals.
const char* const kShows[] = {
    "DisplayBrush(3, 20, 30)",
    "DisplayBrush(1, 30, 25)",
    "DisplayBrush(2, 90, 60)",
    "DisplayBrushPart(3, 10, 5, 100, 80, 30, 12)",
    "DisplayBGPicPart(2, 0, 40, 60, 30, 90, 10)",
    "DisplayBrush(4, -8, 110)",
};
constexpr int kShowCount = 6;

class Composition : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        Ok(kObjects);
    }
    // Back to the bare display picture, layers off and none left.
    void Reset() {
        Ok("DisableLayers()\nDisplayBGPic(1)");
        Ok("EnableLayers()\nFreeLayers()\nDisableLayers()\nDisplayBGPic(1)");
    }
    // The frame of the shows in `keep` drawn straight into the display.
    std::vector<uint32_t> Direct(const std::vector<int>& keep) {
        Reset();
        std::string s;
        for (int i : keep) s += std::string(kShows[i]) + "\n";
        Ok(s);
        return Frame();
    }
};

TEST_F(Composition, ALayerShowsOnTheWindowAndLeavesTheBackground) {
    const std::vector<uint32_t> bg = Background();
    Ok("EnableLayers()\nDisplayBrush(3, 20, 30)");
    EXPECT_EQ(FramePixel(25, 35), 0x0000FFu);
    EXPECT_EQ(FramePixel(19, 35), displayColour);
    EXPECT_EQ(Background(), bg);
}

TEST_F(Composition, LayersEqualDirectDrawingAndRemovalsInAnyOrderLeaveNoTrace) {
    std::vector<int> all;
    for (int i = 0; i < kShowCount; ++i) all.push_back(i);
    // Layers on: the same frame as drawing straight into the display.
    const std::vector<uint32_t> direct = Direct(all);
    // The scene shows every kind: the ring's hole, the blended alpha steps.
    EXPECT_EQ(direct[35 * displayWidth + 45], 0x0000FFu);  // brush 3 through the ring's hole
    EXPECT_EQ(direct[26 * displayWidth + 31], 0xFF0000u);
    EXPECT_EQ(direct[61 * displayWidth + 91], 0x0D4228u);  // alpha 40 over the background
    EXPECT_EQ(direct[61 * displayWidth + 103], 0x088F18u);  // alpha 128
    EXPECT_EQ(direct[61 * displayWidth + 115], displayColour);  // alpha 0
    int changed = 0;
    const std::vector<uint32_t> empty = Direct({});
    for (size_t i = 0; i < direct.size(); ++i) changed += direct[i] != empty[i];
    EXPECT_GT(changed, 4000);
    Reset();
    std::string s = "EnableLayers()\n";
    for (int i : all) s += std::string(kShows[i]) + "\n";
    Ok(s);
    EXPECT_EQ(FirstDifference(Frame(), direct, displayWidth), "");

    // Each order removes layers (by number or by Undo of the object) and
    // leaves the scene of the others.
    struct Case {
        const char* removal;
        std::vector<int> kept;
    } cases[] = {
        {"RemoveLayer(1)", {1, 2, 3, 4, 5}},
        {"RemoveLayer(6)\nRemoveLayer(3)", {0, 1, 3, 4}},
        {"Undo(#BRUSH, 1)\nUndo(#BGPICPART, 2)\nUndo(#BRUSH, 4)", {0, 2, 3}},
        {"Undo(#BRUSHPART, 3)\nRemoveLayer(1)\nRemoveLayer(1)", {2, 4, 5}},
        {"RemoveLayer(2)\nRemoveLayer(2)\nRemoveLayer(2)\nRemoveLayer(2)\nRemoveLayer(2)", {0}},
        {"For i = 1 To 6\nRemoveLayer(1)\nNext", {}},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> expected = Direct(c.kept);
        Reset();
        Ok(s);
        Ok(c.removal);
        EXPECT_EQ(FirstDifference(Frame(), expected, displayWidth), "") << c.removal;
    }
}

}  // namespace
}  // namespace kal::test
