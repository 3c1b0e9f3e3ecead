// GetAttribute for the kinds the sprite and anim libraries answer, as
// scripts see it: the values of every attribute each kind has, the
// attributes that need a sprite on screen, and the codes for missing
// objects and for attributes a kind does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "imaging/picture_handles.h"
#include "layers_fixture.h"
#include "scene/anim_files.h"
#include "scene/layer_stack.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

struct AttributeCase {
    int id;
    const char* attribute;
    long long expected;
};

class SceneAttributes : public LayersTest {
protected:
    void SetUp() override {
        SetLayersOn(false);  // a test before may have left them on
        LayersTest::SetUp();
    }
    // GetAttribute(kind, id, attribute) as the script prints it.
    std::string Ask(const std::string& kind, int id, const std::string& attribute) {
        output.clear();
        const std::string call = "out(GetAttribute(" + kind + ", " + std::to_string(id) + ", " + attribute + "))";
        EXPECT_EQ(Run(call), kOk) << call;
        return output;
    }
    // The script's error code for the query.
    ErrorCode Fails(const std::string& kind, int id, const std::string& attribute) {
        return Run("GetAttribute(" + kind + ", " + std::to_string(id) + ", " + attribute + ")");
    }
    void Expect(const std::string& kind, const std::vector<AttributeCase>& cases) {
        for (const AttributeCase& c : cases) {
            SCOPED_TRACE(kind + " " + std::to_string(c.id) + " " + c.attribute);
            EXPECT_EQ(Ask(kind, c.id, c.attribute), std::to_string(c.expected) + "\n");
        }
    }
    TempDir dir;
};

// Sprite 1: a brush of 20 x 10 with a mask. Sprite 2: three 10 x 12
// frames cut from a brush with an alpha channel. Sprite 3: a plain brush.
// Sprite 5: linked to sprite 2.
const char* const kSprites =
    "CreateBrush(1, 20, 10, $FF0000)\n"
    "CreateBrush(9, 5, 4, 0)\n"
    "SelectBrush(1)\nDisplayBrush(9, 5, 2)\nEndSelect()\n"
    "SetBrushTransparency(1, 0)\n"
    "CreateSprite(1, #BRUSH, 1)\n"
    "CreateBrush(2, 30, 12, $00FF00)\n"
    "SelectAlphaChannel(2)\nSetAlphaIntensity(128)\nDisplayBrush(9, 0, 0)\nEndSelect()\n"
    "CreateSprite(2, #BRUSH, 2, 10, 12, 3)\n"
    "CreateBrush(3, 8, 6, $0000FF)\n"
    "CreateSprite(3, #BRUSH, 3)\n"
    "CreateSprite(5, #SPRITE, 2)\n";

TEST_F(SceneAttributes, SpritesAnswerTheirFramesAndTransparency) {
    Ok(kSprites);
    // Sprite 4 from a file: four 10 x 10 frames with magenta made transparent.
    BitmapHandle strip(AllocBitmap(40, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) BitmapRow(*strip, y)[x] = x % 10 == 0 ? 0xFF00FF : 0x00FF00;
    const std::string file = dir.File("strip.png");
    ASSERT_EQ(SavePicture(kImgFmtPng, strip.get(), 40, 10, file.c_str(), nullptr, 0, nullptr), kOk);
    Ok("LoadSprite(4, \"" + file + "\", {width = 10, height = 10, frames = 4, transparency = $FF00FF})");
    Expect("#SPRITE", {
                          {1, "#ATTRWIDTH", 20},
                          {1, "#ATTRHEIGHT", 10},
                          {1, "#ATTRNUMFRAMES", 1},
                          {1, "#ATTRHASMASK", 1},
                          {1, "#ATTRHASALPHA", 0},
                          {1, "#ATTRTRANSPARENTCOLOR", -1},
                          {2, "#ATTRWIDTH", 10},
                          {2, "#ATTRHEIGHT", 12},
                          {2, "#ATTRNUMFRAMES", 3},
                          {2, "#ATTRHASMASK", 0},
                          {2, "#ATTRHASALPHA", 1},
                          {3, "#ATTRHASMASK", 0},
                          {3, "#ATTRHASALPHA", 0},
                          {4, "#ATTRNUMFRAMES", 4},
                          {4, "#ATTRHASMASK", 1},
                          {4, "#ATTRTRANSPARENTCOLOR", 0xFF00FF},
                          {5, "#ATTRWIDTH", 10},
                          {5, "#ATTRNUMFRAMES", 3},
                          {5, "#ATTRHASALPHA", 1},
                      });
    // Scaling changes what the sprite answers.
    Ok("ScaleSprite(1, 40, 5)");
    Expect("#SPRITE", {{1, "#ATTRWIDTH", 40}, {1, "#ATTRHEIGHT", 5}});
}

TEST_F(SceneAttributes, SpritePositionAndFrameNeedTheSpriteOnScreen) {
    Ok(kSprites);
    EXPECT_EQ(Ask("#SPRITE", 2, "#ATTRONSCREEN"), "0\n");
    for (const char* attribute : {"#ATTRXPOS", "#ATTRYPOS", "#ATTRCURFRAME"})
        EXPECT_EQ(Fails("#SPRITE", 2, attribute), kErrSpriteNotOnScreen) << attribute;

    Ok("DisplaySprite(2, 30, -4, 2)");
    Expect("#SPRITE", {{2, "#ATTRONSCREEN", 1}, {2, "#ATTRXPOS", 30}, {2, "#ATTRYPOS", -4}, {2, "#ATTRCURFRAME", 2}});
    // The sprite linked to it shares its frames, not its place on screen.
    EXPECT_EQ(Ask("#SPRITE", 5, "#ATTRONSCREEN"), "0\n");
    EXPECT_EQ(Fails("#SPRITE", 5, "#ATTRXPOS"), kErrSpriteNotOnScreen);
    // Frame 0 steps on and wraps to the first; position constants resolve.
    Ok("DisplaySprite(2, #CENTER, #BOTTOM)");
    Expect("#SPRITE", {{2, "#ATTRXPOS", 75}, {2, "#ATTRYPOS", 108}, {2, "#ATTRCURFRAME", 3}});
    Ok("DisplaySprite(2, 0, 0)");
    EXPECT_EQ(Ask("#SPRITE", 2, "#ATTRCURFRAME"), "1\n");

    Ok("RemoveSprite(2)");
    EXPECT_EQ(Ask("#SPRITE", 2, "#ATTRONSCREEN"), "0\n");
    EXPECT_EQ(Fails("#SPRITE", 2, "#ATTRCURFRAME"), kErrSpriteNotOnScreen);
    // Showing another picture takes the sprites off.
    Ok("DisplaySprite(1, 5, 5)\nCreateBGPic(2, 160, 120)\nDisplayBGPic(2)");
    EXPECT_EQ(Ask("#SPRITE", 1, "#ATTRONSCREEN"), "0\n");
}

TEST_F(SceneAttributes, SpriteMissesAndUnknownAttributes) {
    Ok(kSprites);
    struct Case {
        int id;
        const char* attribute;
        ErrorCode code;
    } cases[] = {
        {7, "#ATTRWIDTH", kErrSpriteNotFound},
        {7, "#ATTRXPOS", kErrSpriteNotFound},       // missing comes before not on screen
        {7, "#ATTRLAYERS", kErrSpriteNotFound},     // and before the attribute
        {1, "#ATTRLAYERS", kErrUnknownAttribute},
        {1, "#ATTRDURATION", kErrUnknownAttribute},
        {1, "#ATTRLAYERID", kErrUnknownAttribute},  // unknown even while not on screen
        {1, "99", kErrUnknownAttribute},
    };
    for (const Case& c : cases) EXPECT_EQ(Fails("#SPRITE", c.id, c.attribute), c.code) << c.id << " " << c.attribute;
    Ok("FreeSprite(2)");  // frees the sprite linked to it too
    EXPECT_EQ(Fails("#SPRITE", 2, "#ATTRWIDTH"), kErrSpriteNotFound);
    EXPECT_EQ(Fails("#SPRITE", 5, "#ATTRWIDTH"), kErrSpriteNotFound);
}

TEST_F(SceneAttributes, AnimsAnswerTheirSizeFramesAndTransparency) {
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t k = 1; k <= 3; ++k) frames.emplace_back(16 * 8, k);
    const std::string file = "\"" + dir.Write("three.anim", MakeAnim(frames, 16, 8, 2, palette)) + "\"";
    Ok("CreateBrush(1, 40, 24, $FF0000)\nSetBrushTransparency(1, $FF0000)\n"
       "CreateAnim(1, 1, 10, 12, 5, 4)\n"
       "LoadAnim(2, " + file + ", {transparency = $00FF00, fromdisk = True})\n"
       "LoadAnim(3, " + file + ")");
    Expect("#ANIM", {
                        {1, "#ATTRWIDTH", 10},
                        {1, "#ATTRHEIGHT", 12},
                        {1, "#ATTRNUMFRAMES", 5},
                        {1, "#ATTRTRANSPARENTCOLOR", 0xFF0000},
                        {2, "#ATTRWIDTH", 16},
                        {2, "#ATTRHEIGHT", 8},
                        {2, "#ATTRNUMFRAMES", 3},
                        {2, "#ATTRTRANSPARENTCOLOR", 0x00FF00},
                        {3, "#ATTRNUMFRAMES", 3},
                        {3, "#ATTRTRANSPARENTCOLOR", -1},
                    });
    // Scaled anims answer the size they are shown at, in memory and from disk.
    Ok("ScaleAnim(2, 32, 4)\nScaleAnim(3, 8, #KEEPASPRAT)");
    Expect("#ANIM", {{2, "#ATTRWIDTH", 32}, {2, "#ATTRHEIGHT", 4}, {3, "#ATTRWIDTH", 8}, {3, "#ATTRHEIGHT", 4}});

    struct Case {
        int id;
        const char* attribute;
        ErrorCode code;
    } misses[] = {
        {9, "#ATTRWIDTH", kErrAnimNotFound},
        {9, "#ATTRCURFRAME", kErrAnimNotFound},
        {1, "#ATTRCURFRAME", kErrUnknownAttribute},
        {1, "#ATTRXPOS", kErrUnknownAttribute},
        {1, "#ATTRHASMASK", kErrUnknownAttribute},
        {2, "#ATTRONSCREEN", kErrUnknownAttribute},
    };
    for (const Case& c : misses) EXPECT_EQ(Fails("#ANIM", c.id, c.attribute), c.code) << c.id << " " << c.attribute;
    Ok("FreeAnim(1)");
    EXPECT_EQ(Fails("#ANIM", 1, "#ATTRWIDTH"), kErrAnimNotFound);
}

}  // namespace
}  // namespace kal::test
