// The sprite library on the headless player: sprites shown, moved,
// re-framed and removed over the picture leave no trace; drawing goes
// under them; sprites and layers exclude each other; linked sprites, the
// frame grid, scaling, flipping, copying, loading and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "layers_fixture.h"
#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "scene/layer_stack.h"
#include "scene/sprite.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Brush 1: 20 x 10 red with a transparent hole at (5..9, 2..5); sprite 1
// of it. Brush 2: 100 x 50, its four 25-pixel columns blue, green, red and
// white over a black row 0.
const char* const kSprites =
    "CreateBrush(1, 20, 10, $FF0000)\n"
    "CreateBrush(9, 5, 4, 0)\n"
    "SelectBrush(1)\nDisplayBrush(9, 5, 2)\nEndSelect()\n"
    "SetBrushTransparency(1, 0)\n"
    "CreateSprite(1, #BRUSH, 1)\n";

class Sprites : public LayersTest {
protected:
    void SetUp() override {
        SetLayersOn(false);  // a test before may have left them on
        LayersTest::SetUp();
        Ok(kSprites);
    }
    // The picture with sprite 1 (brush 1) at (x, y) over it.
    std::vector<uint32_t> With(std::vector<uint32_t> frame, int x, int y) {
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 20; ++i) {
                const bool hole = i >= 5 && i < 10 && j >= 2 && j < 6;
                const int px = x + i, py = y + j;
                if (!hole && px >= 0 && py >= 0 && px < displayWidth && py < displayHeight)
                    frame[static_cast<size_t>(py) * displayWidth + px] = kRed;
            }
        return frame;
    }
    std::vector<uint32_t> Plain() { return std::vector<uint32_t>(static_cast<size_t>(displayWidth) * displayHeight, displayColour); }
    long Uploads() { return backend->Take().uploads; }
};

TEST_F(Sprites, ShownMovedAndRemovedOverThePictureLeaveNoTrace) {
    Ok("DisplaySprite(1, 30, 40)");
    EXPECT_EQ(FirstDifference(Frame(), With(Plain(), 30, 40), displayWidth), "");
    EXPECT_EQ(Background(), Plain());  // the sprite floats above the background
    // An overlapping move, a move far away, one partly off the picture.
    for (auto [x, y] : {std::pair{35, 44}, std::pair{100, 5}, std::pair{-6, 115}, std::pair{150, 60}}) {
        Ok("DisplaySprite(1, " + std::to_string(x) + ", " + std::to_string(y) + ")");
        EXPECT_EQ(FirstDifference(Frame(), With(Plain(), x, y), displayWidth), "") << x << "," << y;
    }
    Ok("RemoveSprite(1)");
    EXPECT_EQ(FirstDifference(Frame(), Plain(), displayWidth), "");
    EXPECT_EQ(Run("RemoveSprite(1)"), kErrSpriteNotOnScreen);
    EXPECT_EQ(Run("RemoveSprite(7)"), kErrSpriteNotFound);
}

TEST_F(Sprites, PositionConstantsAndTheSameCallTwiceDoNothing) {
    Ok("DisplaySprite(1, #CENTER, #BOTTOM)");
    EXPECT_EQ(FirstDifference(Frame(), With(Plain(), 70, 110), displayWidth), "");
    const long uploads = Uploads();
    Ok("DisplaySprite(1, #CENTER, #BOTTOM, 1)");
    EXPECT_EQ(Uploads(), uploads);
}

TEST_F(Sprites, FrameZeroAdvancesAndWraps) {
    // Three frames of brush 2's columns: blue, green, red.
    Ok("CreateBrush(2, 75, 10, $0000FF)\nCreateBrush(3, 25, 10, $00FF00)\nCreateBrush(4, 25, 10, $FF0000)\n"
       "SelectBrush(2)\nDisplayBrush(3, 25, 0)\nDisplayBrush(4, 50, 0)\nEndSelect()\n"
       "CreateSprite(2, #BRUSH, 2, 25, 10, 3)\nDisplaySprite(2, 10, 10)");
    EXPECT_EQ(FramePixel(12, 12), kBlue);
    const uint32_t expected[] = {kGreen, kRed, kBlue, kGreen};
    for (uint32_t colour : expected) {
        Ok("DisplaySprite(2, 10, 10, 0)");
        EXPECT_EQ(FramePixel(12, 12), colour);
    }
    Ok("DisplaySprite(2, 10, 10, 3)");
    EXPECT_EQ(FramePixel(12, 12), kRed);
    EXPECT_EQ(Run("DisplaySprite(2, 10, 10, 4)"), kErrAnimFrameRange);
    EXPECT_EQ(Run("DisplaySprite(2, 10, 10, -1)"), kErrAnimFrameRange);
    EXPECT_EQ(Run("DisplaySprite(5, 10, 10)"), kErrSpriteNotFound);
}

TEST_F(Sprites, DrawingGoesUnderSprites) {
    Ok("DisplaySprite(1, 30, 40)\nCreateBrush(5, 40, 30, $00FF00)\nDisplayBrush(5, 20, 35)");
    std::vector<uint32_t> under = Plain();
    for (int y = 35; y < 65; ++y)
        for (int x = 20; x < 60; ++x) under[static_cast<size_t>(y) * displayWidth + x] = kGreen;
    EXPECT_EQ(Background(), under);  // the drawing went into the background
    EXPECT_EQ(FirstDifference(Frame(), With(under, 30, 40), displayWidth), "");
    Ok("RemoveSprite(1)");
    EXPECT_EQ(FirstDifference(Frame(), under, displayWidth), "");
}

TEST_F(Sprites, SpritesAndLayersExcludeEachOther) {
    Ok("DisplaySprite(1, 30, 40)");
    EXPECT_EQ(Run("EnableLayers()"), kErrRemoveSprites);
    Ok("RemoveSprites()\nEnableLayers()");
    for (const char* s : {"DisplaySprite(1, 0, 0)", "RemoveSprite(1)", "RemoveSprites()", "MoveSprite(1, 0, 0, 9, 9)"})
        EXPECT_EQ(Run(s), kErrLayersMustBeOff) << s;
    // Layers off again, but the picture still holds one.
    Ok("CreateBrush(5, 4, 4, 0)\nDisplayBrush(5, 0, 0)\nDisableLayers()");
    EXPECT_EQ(Run("DisplaySprite(1, 0, 0)"), kErrLayersMustBeOff);
    Ok("EnableLayers()\nFreeLayers()\nDisableLayers()\nDisplaySprite(1, 0, 0)");
}

TEST_F(Sprites, RefusedWhileAnotherTargetIsSelected) {
    struct Case {
        const char* select;
        ErrorCode code;
    } cases[] = {
        {"SelectBrush(1)", kErrSelectBrushActive},
        {"SelectMask(1)", kErrSelectMaskActive},
        {"SelectAlphaChannel(1)", kErrSelectAlphaChannelActive},
        {"BeginDoubleBuffer()", kErrEndDoubleBufferFirst},
        {"EnableLayers()\nSelectBGPic(1)", kErrSelectBGPicActive},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string(c.select) + "\nDisplaySprite(1, 0, 0)"), c.code) << c.select;
        for (const char* end : {"EndSelect()", "EndDoubleBuffer()", "DisableLayers()"}) Run(end);
    }
}

TEST_F(Sprites, LaterSpritesAreDrawnAboveEarlierOnes) {
    Ok("CreateBrush(2, 10, 10, $00FF00)\nCreateSprite(2, #BRUSH, 2)\n"
       "DisplaySprite(2, 32, 42)\nDisplaySprite(1, 30, 40)");
    // Sprite 2, shown first, lies below: it shows only through 1's hole.
    EXPECT_EQ(FramePixel(33, 43), kRed);
    EXPECT_EQ(FramePixel(35, 43), kGreen);
    EXPECT_EQ(FramePixel(41, 51), kGreen);
    Ok("DisplaySprite(1, 31, 40)");
    EXPECT_EQ(FramePixel(35, 43), kRed);
    EXPECT_EQ(FramePixel(36, 43), kGreen);
}

TEST_F(Sprites, RemoveSpritesWithKeepPaintsThemIntoTheBackground) {
    Ok("DisplaySprite(1, 30, 40)\nCreateSprite(2, #BRUSH, 1)\nDisplaySprite(2, 90, 90)");
    const std::vector<uint32_t> shown = Frame();
    Ok("RemoveSprites(True)");
    EXPECT_EQ(Frame(), shown);
    EXPECT_EQ(Background(), shown);
    EXPECT_EQ(Run("RemoveSprite(1)"), kErrSpriteNotOnScreen);
    // Showing the picture again brings back its own pixels.
    Ok("DisplayBGPic(1)");
    EXPECT_EQ(FirstDifference(Frame(), Plain(), displayWidth), "");
    // Without keep each goes with a refresh.
    Ok("DisplaySprite(1, 30, 40)\nDisplaySprite(2, 35, 45)\nRemoveSprites()");
    EXPECT_EQ(FirstDifference(Frame(), Plain(), displayWidth), "");
    EXPECT_EQ(Background(), Plain());
}

TEST_F(Sprites, ShowingAnotherPictureDropsTheSprites) {
    Ok("DisplaySprite(1, 30, 40)\nCreateBGPic(2, 160, 120, $404040)\nDisplayBGPic(2)");
    EXPECT_EQ(FramePixel(31, 41), 0x404040u);
    EXPECT_EQ(Run("RemoveSprite(1)"), kErrSpriteNotOnScreen);
    Ok("EnableLayers()");  // no sprite left on the shown picture
}

TEST_F(Sprites, LinkedSpritesShareFramesAndGoWithTheirSource) {
    Ok("CreateSprite(2, #SPRITE, 1)\nCreateSprite(3, #SPRITE, 2)\nDisplaySprite(3, 60, 60)");
    EXPECT_EQ(FirstDifference(Frame(), With(Plain(), 60, 60), displayWidth), "");
    const Sprite* s3 = FindSprite(3);
    ASSERT_NE(s3, nullptr);
    EXPECT_TRUE(s3->linked);
    EXPECT_EQ(s3->linkedTo, 1);  // linked to the source's source
    EXPECT_EQ(s3->frames, FindSprite(1)->frames);
    EXPECT_EQ(Run("ScaleSprite(3, 10, 10)"), kErrLinkedSprite);
    EXPECT_EQ(Run("FlipSprite(2, 1)"), kErrLinkedSprite);
    // Shown through a linked sprite: the frames cannot change.
    EXPECT_EQ(Run("ScaleSprite(1, 10, 10)"), kErrSpriteOnScreen);
    Ok("FreeSprite(1)");
    EXPECT_EQ(FindSprite(2), nullptr);
    EXPECT_EQ(FindSprite(3), nullptr);
    EXPECT_EQ(FirstDifference(Frame(), Plain(), displayWidth), "");  // taken off the display
    EXPECT_EQ(Run("FreeSprite(1)"), kErrSpriteNotFound);
}

TEST_F(Sprites, FramesCutFromABrushGrid) {
    Ok("CreateBrush(2, 100, 50, $FFFFFF)");
    struct Case {
        const char* args;
        ErrorCode code;
    } cases[] = {
        {"32, 25, 6, 3", kOk},
        {"32, 25, 6, 4", kErrBrushSizeMismatch},
        {"32, 25, 6", kOk},  // frames per row = frames: 192 columns do not fit
        {"20, 25, 4, 0", kOk},
        {"32, 25, 6, 3, 5, 0", kErrBrushSizeMismatch},
        {"32, 25, 6, 3, 4, 0", kOk},
        {"32, 25, 6, 3, -1, 0", kErrNegativeCoords},
        {"32, 25, 0, 3", kErrWrongUsage},
        {"0, 25, 6, 3", kErrWrongUsage},
        {"32", kErrWrongUsage},
        {"32, 25", kErrWrongUsage},
    };
    for (const Case& c : cases) {
        ErrorCode expected = c.code;
        if (std::string(c.args) == "32, 25, 6") expected = kErrBrushSizeMismatch;
        EXPECT_EQ(Run(std::string("CreateSprite(4, #BRUSH, 2, ") + c.args + ")"), expected) << c.args;
        if (expected != kOk) {
            EXPECT_EQ(FindSprite(4), nullptr) << c.args;
        }
    }
    // Frame k at column k mod 3, row k / 3: frame 5 is the last column of row 1.
    Ok("CreateBrush(3, 96, 50, $0000FF)\nCreateBrush(6, 32, 25, $00FF00)\n"
       "SelectBrush(3)\nDisplayBrush(6, 64, 25)\nEndSelect()\n"
       "CreateSprite(4, #BRUSH, 3, 32, 25, 6, 3)\nDisplaySprite(4, 0, 0, 5)");
    EXPECT_EQ(FramePixel(1, 1), kBlue);
    Ok("DisplaySprite(4, 0, 0, 6)");
    EXPECT_EQ(FramePixel(1, 1), kGreen);
    EXPECT_EQ(FindSprite(4)->Width(), 32);
    EXPECT_EQ(FindSprite(4)->FrameCount(), 6);
}

TEST_F(Sprites, SourcesOfEveryKindAndTheirMisses) {
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        {"CreateSprite(5, #BRUSH, 77)", kErrBrushNotFound},
        {"CreateSprite(5, #ANIM, 77)", kErrAnimNotFound},
        {"CreateSprite(5, #TEXTOBJECT, 77)", kErrTextObjectNotFound},
        {"CreateSprite(5, #SPRITE, 77)", kErrSpriteNotFound},
        {"CreateSprite(5, #BGPIC, 1)", kErrWrongUsage},
        {"CreateSprite(5, #ANIM, 1, 10)", kErrTooManyArguments},
        {"CreateSprite(5, #SPRITE, 1, 10, 10, 1)", kErrTooManyArguments},
        {"CreateTextObject(1, \"Hi\")\nCreateSprite(5, #TEXTOBJECT, 1)", kOk},
        {"CreateBrush(2, 40, 10)\nCreateAnim(1, 2, 10, 10, 4)\nCreateSprite(5, #ANIM, 1)", kOk},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.code) << c.script;
    EXPECT_EQ(FindSprite(5)->FrameCount(), 4);
    EXPECT_EQ(FindSprite(5)->Width(), 10);
    // A failed creation leaves no sprite of that number.
    EXPECT_EQ(Run("CreateSprite(5, #BRUSH, 77)"), kErrBrushNotFound);
    EXPECT_EQ(FindSprite(5), nullptr);
}

TEST_F(Sprites, ScaleFlipCopyAndBrushesOfFrames) {
    Ok("ScaleSprite(1, \"200%\", #KEEPASPRAT)");
    EXPECT_EQ(FindSprite(1)->Width(), 40);
    EXPECT_EQ(FindSprite(1)->Height(), 20);
    EXPECT_EQ(Run("ScaleSprite(1, 0, 10)"), kErrSizeNotPositive);
    Ok("FlipSprite(1, 1)\nDisplaySprite(1, 0, 0)");
    // The hole (columns 10..19 at twice the size) is now at the right: 20..29 mirrored.
    EXPECT_EQ(FramePixel(39 - 12, 6), displayColour);
    EXPECT_EQ(FramePixel(12, 6), kRed);
    EXPECT_EQ(Run("FlipSprite(1, 0)"), kErrSpriteOnScreen);
    EXPECT_EQ(Run("CopySprite(1, 1)"), kErrWrongUsage);
    EXPECT_EQ(Run("CopySprite(8, 2)"), kErrSpriteNotFound);
    Ok("CopySprite(1, 2)\nRemoveSprite(1)\nScaleSprite(1, 4, 4)");
    EXPECT_EQ(FindSprite(2)->Width(), 40);  // the copy is its own
    EXPECT_FALSE(FindSprite(2)->linked);
    // A brush of frame 1 of sprite 2; frame 0 and 2 are out of range.
    Ok("ConvertToBrush(#SPRITE, 2, 20)");
    ASSERT_NE(FindBrush(20), nullptr);
    EXPECT_EQ(FindBrush(20)->width, 40);
    EXPECT_NE(FindBrush(20)->mask, nullptr);
    EXPECT_EQ(FindBrush(20)->transparentColour, -1);
    EXPECT_EQ(Run("GetBrushLink(21, #SPRITE, 2, 2)"), kErrAnimFrameRange);
    EXPECT_EQ(Run("ConvertToBrush(#SPRITE, 2, 21, 0)"), kErrAnimFrameRange);
    EXPECT_EQ(Run("ConvertToBrush(#SPRITE, 9, 21)"), kErrSpriteNotFound);
}

TEST_F(Sprites, LoadedFromAFileWithAGridAndTransparency) {
    TempDir dir;
    // A 40 x 10 picture: four 10 x 10 frames, black, red, green, blue;
    // magenta corners are transparent.
    BitmapHandle b(AllocBitmap(40, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t colours[] = {0x000000, kRed, kGreen, kBlue};
            BitmapRow(*b, y)[x] = (x % 10 == 0 && y == 0) ? 0xFF00FF : colours[x / 10];
        }
    const std::string file = dir.File("strip.png");
    ASSERT_EQ(SavePicture(kImgFmtPng, b.get(), 40, 10, file.c_str(), nullptr, 0, nullptr), kOk);
    const std::string name = "\"" + file + "\"";
    Ok("LoadSprite(3, " + name + ", {width = 10, height = 10, frames = 4, fpr = 4, transparency = $FF00FF})\n"
       "DisplaySprite(3, 50, 50, 3)");
    EXPECT_EQ(FramePixel(52, 52), kGreen);
    EXPECT_EQ(FramePixel(50, 50), displayColour);  // the transparent corner
    EXPECT_EQ(FindSprite(3)->FrameCount(), 4);
    EXPECT_EQ(FindSprite(3)->transparentColour, 0xFF00FF);
    Ok("LoadSprite(4, " + name + ")");
    EXPECT_EQ(FindSprite(4)->FrameCount(), 1);
    EXPECT_EQ(FindSprite(4)->Width(), 40);
    EXPECT_EQ(Run("LoadSprite(4, " + name + ", {transparency = 0, loadalpha = True})"), kErrMaskAndAlpha);
    EXPECT_EQ(Run("LoadSprite(4, " + name + ", {loadalpha = True})"), kErrNoAlphaChannel);
    EXPECT_EQ(Run("LoadSprite(4, \"" + dir.File("missing.png") + "\")"), kErrCannotReadFile);
    EXPECT_EQ(FindSprite(4), nullptr);
    EXPECT_EQ(Run("LoadSprite(4, " + name + ", {width = 10, height = 10, frames = 5})"), kErrBrushSizeMismatch);
}

TEST_F(Sprites, CollideThroughTheirShownFramesMasks) {
    // Sprite 2 (brush 9, solid 5 x 4) inside sprite 1's hole: the boxes
    // overlap but no pixel does; one column to the left it meets sprite 1.
    Ok("CreateSprite(2, #BRUSH, 9)");
    EXPECT_EQ(Run("Collision(#SPRITE, 1, 2)"), kErrSpriteNotOnScreen);
    Ok("DisplaySprite(1, 10, 10)\nDisplaySprite(2, 15, 12)\nout(Collision(#SPRITE, 1, 2))\n"
       "DisplaySprite(2, 14, 12)\nout(Collision(#SPRITE, 2, 1))");
    EXPECT_EQ(output, "0\n1\n");
    EXPECT_EQ(Run("Collision(#SPRITE, 1, 7)"), kErrSpriteNotFound);
    Ok("RemoveSprite(2)");
    EXPECT_EQ(Run("Collision(#SPRITE, 1, 2)"), kErrSpriteNotOnScreen);
}

TEST_F(Sprites, EachSpriteKeepsTheClipRegionOfItsFirstShow) {
    // A box region (the graphics library sets the same field).
    ClipRegionView box{40, 40, 10, 10, nullptr};
    DisplayedBGPic()->clipRegion = &box;
    Ok("DisplaySprite(1, 35, 35)");
    DisplayedBGPic()->clipRegion = nullptr;
    Ok("CreateSprite(2, #BRUSH, 1)\nDisplaySprite(2, 100, 100)");
    EXPECT_EQ(FramePixel(36, 36), displayColour);  // outside the region
    EXPECT_EQ(FramePixel(49, 44), kRed);
    EXPECT_EQ(FramePixel(101, 101), kRed);         // shown with no region
    // Moved, it is still cut to the region it was first shown with.
    Ok("DisplaySprite(1, 45, 45)");
    EXPECT_EQ(FramePixel(46, 46), kRed);
    EXPECT_EQ(FramePixel(52, 46), displayColour);
    // A shaped region: only the shape's set bits show the sprite.
    MaskHandle shape(AllocMask(10, 10, true));
    for (int y = 0; y < 10; ++y) SetMaskBit(*shape, y, y, true);  // the diagonal
    ClipRegionView shaped{100, 100, 10, 10, shape.get()};
    DisplayedBGPic()->clipRegion = &shaped;
    Ok("CreateSprite(3, #BRUSH, 1)\nDisplaySprite(3, 100, 100)\nRemoveSprite(2)");
    DisplayedBGPic()->clipRegion = nullptr;
    shape.reset();  // the sprite keeps its own copy
    Ok("DisplaySprite(3, 100, 100, 1)\nRemoveSprite(1)\nDisplaySprite(1, 0, 0)");
    EXPECT_EQ(FramePixel(103, 103), kRed);
    EXPECT_EQ(FramePixel(104, 103), displayColour);
}

TEST_F(Sprites, SpritesLoseTheirClipRegionWhenItGoes) {
    struct Case {
        const char* region;  // region 1, of 20 x 10 at (40, 40)
        const char* gone;    // how it goes
    } cases[] = {
        {"CreateClipRegion(1, #BOX, 40, 40, 20, 10)", "FreeClipRegion(1)"},
        {"CreateClipRegion(1, #BOX, 40, 40, 20, 10)", "CreateClipRegion(1, #BOX, 0, 0, 5, 5)"},
        {"CreateClipRegion(1, #SHAPE, 1, 40, 40)", "FreeClipRegion(1)"},  // brush 1's mask as the shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gone);
        // Sprite 1 shown with region 1, sprite 2 with region 2, sprite 3 with none.
        Ok(std::string(c.region) + "\nCreateClipRegion(2, #BOX, 100, 100, 10, 10)\n" +
           "CreateSprite(2, #BRUSH, 1)\nCreateSprite(3, #BRUSH, 1)\n"
           "SetClipRegion(1)\nDisplaySprite(1, 35, 35)\nSetClipRegion(2)\nDisplaySprite(2, 95, 95)\n"
           "SetClipRegion(#NONE)\nDisplaySprite(3, 0, 60)");
        EXPECT_EQ(FramePixel(36, 36), displayColour);  // cut off by region 1
        EXPECT_EQ(FramePixel(41, 41), kRed);
        EXPECT_EQ(FramePixel(96, 96), displayColour);  // cut off by region 2
        // The region goes: the sprites shown with it are drawn again whole at
        // once; the others keep theirs.
        Ok(c.gone);
        std::vector<uint32_t> expected = With(With(Plain(), 35, 35), 0, 60);
        const std::vector<uint32_t> second = With(Plain(), 95, 95);
        for (int y = 100; y < 110; ++y)
            for (int x = 100; x < 110; ++x) {
                const size_t at = static_cast<size_t>(y) * displayWidth + x;
                expected[at] = second[at];
            }
        EXPECT_EQ(FirstDifference(Frame(), expected, displayWidth), "");
        // Moved, it stays whole.
        Ok("DisplaySprite(1, 60, 10)");
        EXPECT_EQ(FramePixel(61, 11), kRed);
        EXPECT_EQ(FramePixel(36, 36), displayColour);
        Ok("FreeClipRegion(2)");
        EXPECT_EQ(FramePixel(96, 96), kRed);
        Ok("RemoveSprites()\nFreeSprite(2)\nFreeSprite(3)");
        Run("FreeClipRegion(1)");  // the replacing region, where there is one
    }
}

}  // namespace
}  // namespace kal::test
