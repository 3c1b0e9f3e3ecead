// The graphics library: colours, clip regions, attributes, snapshots,
// picture testing and frame pacing.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "pictures/brush_registry.h"
#include "imaging/picture_file.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

using Graphics = DrawTest;

TEST_F(Graphics, ColourArithmetic) {
    struct Case {
        const char* expression;
        double value;
    };
    // RGB(255, 0, 256) adds up as 16711680 + 256. The mixes fit a truncating division by 256: 255
    // * 128 / 256 gives 127 (0x7F), while 50% becomes 127 and 255 * 127 / 256 gives 126 (0x7E).
    const Case cases[] = {
        {"RGB(255, 0, 256)", 16711936},       // blue spills into green
        {"ARGB(255, $FFFFFF)", 4294967295.0},
        {"MixRGB($000000, $FFFFFF, 128)", 0x7F7F7F},
        {"MixRGB($000000, $FFFFFF, \"50%\")", 0x7E7E7E},  // 50% of 255 is 127
        {"MixRGB($FFFFFF, $000000, 128)", 0x7F7F7F},
        {"Red($123456)", 0x12},
        {"Green($123456)", 0x34},
        {"Blue($123456)", 0x56},
        {"GetRealColor($ABCDEF)", 0xABCDEF},
        {"GetPen(3)", 4294967295.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Ends the test at a failing script, because v could still hold the previous case's value.
        ASSERT_EQ(Draw(std::string("v = ") + c.expression), kOk);
        EXPECT_EQ(Global("v"), c.value);
    }
}

TEST_F(Graphics, ClipRegionIsCutAtTheTargetsTopLeft) {
    ASSERT_EQ(Draw("CreateClipRegion(1, #BOX, -10, 0, 100, 50)\nw = GetAttribute(#CLIPREGION, 1, #ATTRWIDTH)\n"
                   "h = GetAttribute(#CLIPREGION, 1, #ATTRHEIGHT)\nx = GetAttribute(#CLIPREGION, 1, #ATTRXPOS)"),
              kOk);
    // Of the columns -10 to 89, the ten left of 0 are cut, which leaves 90 starting at 0.
    EXPECT_EQ(Global("w"), 90);
    EXPECT_EQ(Global("h"), 50);
    EXPECT_EQ(Global("x"), 0);
    // Columns -100 to -1 all lie left of the target, so the cut leaves nothing and the region is
    // refused.
    EXPECT_EQ(Draw("CreateClipRegion(2, #BOX, -100, 0, 100, 50)"), kErrWrongUsage);
    // An overhang on the right is not trimmed like one on the left; it ends in an error.
    EXPECT_EQ(Draw("CreateClipRegion(3, #BOX, 100, 0, 100, 50)\nSetClipRegion(3)"), kErrClipRegionTooLarge);
}

// The mask is first cleared to invisible, then a visible box covers its columns 0 to 9. With the
// shape placed at (30, 30), drawing gets through in columns 30 to 39 and is held back in 40 to 49.
TEST_F(Graphics, ShapedClipRegionKeepsDrawingOnItsMask) {
    // A 20 x 20 brush whose mask shows only its left half.
    ASSERT_EQ(Draw("CreateBrush(1, 20, 20, 0)\nSelectMask(1)\nSetMaskMode(#MASKINVISIBLE)\nCls()\n"
                   "SetMaskMode(#MASKVISIBLE)\nSetFillStyle(#FILLCOLOR)\nBox(0, 0, 10, 20)\nEndSelect()\n"
                   "CreateClipRegion(1, #SHAPE, 1, 30, 30)\nSetClipRegion(1)\n"
                   "Box(0, 0, 160, 120, $FFFFFF)\nCircle(0, 0, 50, $FF0000)\nLine(0, 40, 159, 40, $00FF00)"),
              kOk);
    EXPECT_EQ(FramePixel(29, 35), displayColour);
    EXPECT_EQ(FramePixel(45, 35), displayColour);  // right half of the shape: masked out
    // The line was given y 40 and shows at y 40, so the region clips without shifting coordinates
    // given as numbers.
    EXPECT_EQ(FramePixel(35, 40), 0x00FF00u);
    EXPECT_EQ(FramePixel(45, 40), displayColour);
    EXPECT_NE(FramePixel(35, 35), displayColour);
    // The mask limits reading as well as drawing: a masked-out pixel counts as out of range.
    EXPECT_EQ(Draw("c = ReadPixel(45, 35)"), kErrPixelRange);
    // Freeing the region frees the display from it.
    ASSERT_EQ(Draw("FreeClipRegion(1)\nBox(0, 0, 5, 5, $0000FF)"), kOk);
    // This pixel lies outside the former region, so it can only change once the clipping has
    // ended.
    EXPECT_EQ(FramePixel(2, 2), 0x0000FFu);
}

// #CENTER is worked out within the region: (50 - 10) / 2 puts the box 20 pixels from its left and
// top edges.
TEST_F(Graphics, ClipRegionMovesTheTextArea) {
    ASSERT_EQ(Draw("CreateClipRegion(1, #BOX, 20, 10, 50, 50)\nSetClipRegion(1)\nBox(#CENTER, #CENTER, 10, 10, $FFFFFF)"),
              kOk);
    // Centred in the region: (20 + 20, 10 + 20).
    EXPECT_EQ(BackgroundPixel(40, 30), 0xFFFFFFu);
    EXPECT_EQ(BackgroundPixel(39, 30), displayColour);
    ASSERT_EQ(Draw("SetClipRegion(#NONE)\nBox(0, 0, 3, 3, $FFFFFF)"), kOk);
    EXPECT_EQ(BackgroundPixel(0, 0), 0xFFFFFFu);
}

TEST_F(Graphics, AttributesOfBrushesPicturesAndTheDisplay) {
    // #DISPLAY is asked for its width twice: while brush 1 is selected the answer is the brush's
    // 30, and after EndSelect it is the display's own. The number returned for #ATTRBGPIC is then
    // used to look up the background picture.
    ASSERT_EQ(Draw("CreateBrush(1, 30, 20, 0)\nt = GetAttribute(#BRUSH, 1, #ATTRTRANSPARENTCOLOR)\n"
                   "m = GetAttribute(#BRUSH, 1, #ATTRHASMASK)\nSelectBrush(1)\nw = GetAttribute(#DISPLAY, 0, #ATTRWIDTH)\n"
                   "EndSelect()\ndw = GetAttribute(#DISPLAY, 0, #ATTRWIDTH)\nbg = GetAttribute(#DISPLAY, 0, #ATTRBGPIC)\n"
                   "bh = GetAttribute(#BGPIC, bg, #ATTRHEIGHT)\nhw = GetAttribute(#DISPLAY, 0, #ATTRHOSTWIDTH)"),
              kOk);
    EXPECT_EQ(Global("t"), -1);
    EXPECT_EQ(Global("m"), 0);
    EXPECT_EQ(Global("w"), 30);
    EXPECT_EQ(Global("dw"), displayWidth);
    EXPECT_EQ(Global("bh"), displayHeight);
    EXPECT_EQ(Global("hw"), 1024);
}

TEST_F(Graphics, SnapshotOfTheDisplayIsTheShownPicture) {
    TempDir dir;
    const std::string file = dir.path() + "/shot.png";
    ASSERT_EQ(Draw("SetFillStyle(#FILLCOLOR)\nCircle(10, 10, 20, $FF0000)\nSaveSnapshot(\"" + file +
                   "\", #SNAPDISPLAY, #IMGFMT_PNG)\np = IsPicture(\"" + file + "\")\nq = IsPicture(\"" + dir.path() +
                   "/none\")"),
              kOk);
    EXPECT_EQ(Global("p"), 1);
    // A missing file makes IsPicture return 0 and does not fail the script.
    EXPECT_EQ(Global("q"), 0);
    LoadPictureRequest r;
    r.fileName = file.c_str();
    ASSERT_EQ(LoadPicture(&r), kOk);
    EXPECT_EQ(r.width, displayWidth);
    EXPECT_EQ(r.height, displayHeight);
    const HeadlessBackend::Snapshot f = Frame();
    int differing = 0;
    // The top byte is masked off so that only the colours are compared, and counting the
    // differences gives one result for the whole picture.
    for (int i = 0; i < r.width * r.height; ++i) differing += (r.pixels[i] & 0xFFFFFF) != (f.surface[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // The window with its frame and the whole screen.
    ASSERT_EQ(Draw("SaveSnapshot(\"" + dir.path() + "/w.bmp\")\nSaveSnapshot(\"" + dir.path() + "/d.bmp\", #SNAPDESKTOP)"), kOk);
    LoadPictureRequest w;
    // The path needs a named string, because the pointer from c_str() must still be valid when
    // LoadPicture uses it.
    const std::string wf = dir.path() + "/w.bmp";
    w.fileName = wf.c_str();
    ASSERT_EQ(LoadPicture(&w), kOk);
    EXPECT_EQ(w.width, displayWidth + 8);   // the headless frame: 4 on either side
    EXPECT_EQ(w.height, displayHeight + 28);
}

TEST_F(Graphics, FrameLimitIsStoredAndNegativeCountsAsZero) {
    // VWait runs while the limit of 25 is set, so a paced wait is exercised too.
    ASSERT_EQ(Draw("SetFPSLimit(25)\na = GetFPSLimit()\nVWait()\nSetFPSLimit(-4)\nb = GetFPSLimit()"), kOk);
    EXPECT_EQ(Global("a"), 25);
    EXPECT_EQ(Global("b"), 60);  // 0 restores the screen's rate
}

TEST_F(Graphics, PointerCommands) {
    // Hiding and showing are separate scripts so that the frame can be examined between them.
    ASSERT_EQ(Draw("HidePointer()"), kOk);
    EXPECT_FALSE(Frame().pointerVisible);
    ASSERT_EQ(Draw("ShowPointer(1)\nMovePointer(#CENTER, 10)"), kOk);
    EXPECT_TRUE(Frame().pointerVisible);
}

}  // namespace
}  // namespace kal::test
