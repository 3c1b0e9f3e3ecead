// Drawn shapes on the real layer stack, and GetAttribute for the kinds the
// layers and text libraries answer: each shape becomes one layer of its
// kind that shows the shape and leaves the scene as it was when removed.
#include <gtest/gtest.h>

#include "layers_fixture.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"

namespace kal::test {
namespace {

class ShapeLayers : public LayersTest {};

TEST_F(ShapeLayers, EachShapeIsOneLayerOfItsKindAndRemovesToTheScene) {
    struct Case {
        const char* draw;
        int kind;  // #BOX ... as GetAttribute's #ATTRTYPE gives it
        int x, y;  // a pixel the shape covers
    } cases[] = {
        {"Box(20, 20, 40, 30, $FF0000)", 14, 30, 30},
        {"Box(20, 20, 40, 30, $FF0000, 50, 30)", 14, 40, 35},
        {"Circle(20, 20, 15, $00FF00)", 15, 35, 35},
        {"Ellipse(20, 20, 20, 10, $0000FF)", 16, 40, 30},
        {"Polygon(20, 20, {0, 0, 30, 0, 15, 30}, 3, $FFFF00)", 27, 35, 30},
        {"Arc(20, 20, 20, 20, 0, 180, $FF00FF)", 31, 40, 50},
        {"Line(20, 20, 60, 20, $00FFFF, 5)", 17, 40, 20},
    };
    Ok("EnableLayers()\nSetFillStyle(#FILLCOLOR)");
    const std::vector<uint32_t> before = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        output.clear();
        Ok(std::string(c.draw) + "\nout(GetAttribute(#LAYER, 1, #ATTRTYPE))");
        EXPECT_EQ(CountLayers(DisplayedBGPic()), 1);
        EXPECT_EQ(output, std::to_string(c.kind) + "\n");
        EXPECT_NE(FramePixel(c.x, c.y), displayColour);
        // The background keeps the scene: the shape lives in its layer.
        EXPECT_EQ(FirstDifference(Background(), before, displayWidth), "");
        Ok("RemoveLayer(1)");
        EXPECT_EQ(FirstDifference(Frame(), before, displayWidth), "");
    }
}

TEST_F(ShapeLayers, GetAttributeAsksTheLayersAndTextLibraries) {
    Ok("DisableLayers()");
    EXPECT_EQ(Run("out(GetAttribute(#LAYER, 1, #ATTRWIDTH))"), kErrLayersRequired);
    Ok("EnableLayers()\nSetFillStyle(#FILLCOLOR)\nBox(10, 12, 40, 30, $FF0000)");
    output.clear();
    Ok("out(GetAttribute(#LAYER, 1, #ATTRWIDTH))\nout(GetAttribute(#LAYER, 1, #ATTRHEIGHT))\n"
       "out(GetAttribute(#LAYER, 1, #ATTRXPOS))\nout(GetAttribute(#LAYER, 1, #ATTRYPOS))");
    EXPECT_EQ(output, "40\n30\n10\n12\n");
    EXPECT_EQ(Run("out(GetAttribute(#LAYER, 2, #ATTRWIDTH))"), kErrLayerRange);

    EXPECT_EQ(Run("out(GetAttribute(#TEXTOBJECT, 1, #ATTRWIDTH))"), kErrTextObjectNotFound);
    output.clear();
    Ok("CreateTextObject(1, \"Hello\")\nout(GetAttribute(#TEXTOBJECT, 1, #ATTRWIDTH))\n"
       "out(TextWidth(\"Hello\"))\nout(GetAttribute(#TEXTOBJECT, 1, #ATTRHEIGHT) > 0)");
    const size_t first = output.find('\n');
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(output.substr(0, first + 1), output.substr(first + 1, first + 1));
    EXPECT_NE(output.substr(0, first), "0");
    EXPECT_EQ(Run("out(GetAttribute(#TEXTOBJECT, 1, #ATTRXPOS))"), kErrUnknownAttribute);
}

}  // namespace
}  // namespace kal::test
