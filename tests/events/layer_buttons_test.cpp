// Buttons that follow a layer (MakeButton with #LAYERBUTTON): the layer's
// rectangle, its visible pixels when pixel-exact, hidden layers, layers
// named, moved and removed.
#include "events/event_fixture.h"

namespace kal::test {
namespace {

// Brush 1 is a 30 x 30 ring: its 10 x 10 hole at (10, 10) is the brush's
// transparent colour. Layer 1 shows it at (40, 40), so the hole covers
// (50, 50)..(59, 59) of the display. Report tells action and id.
const char* const kScene = R"(
Function Report(m)
    out(m.action, m.id)
EndFunction
all = {onmouseover = Report, onmouseout = Report, onmousedown = Report}
CreateBrush(1, 30, 30, $FF0000)
CreateBrush(9, 10, 10, 0)
SelectBrush(1)
DisplayBrush(9, 10, 10)
EndSelect()
SetBrushTransparency(1, 0)
EnableLayers()
DisplayBrush(1, 40, 40)
SetLayerName(1, "ring")
)";

std::string Loop() { return "Repeat\n    WaitEvent\nForever\n"; }

class LayerButtons : public EventTest {};

TEST_F(LayerButtons, PixelExactButtonsIgnoreTheLayersTransparentPixels) {
    struct Case {
        const char* what;
        const char* pixelExact;
        const char* expected;
    } cases[] = {
        {"pixel-exact", "True", "OnMouseDown 1\n"},
        {"the rectangle", "False", "OnMouseDown 1\nOnMouseDown 1\n"},
    };
    for (const Case& c : cases) {
        // On the ring, in its hole, outside the layer.
        std::string out = Run(std::string(kScene) + "MakeButton(1, #LAYERBUTTON, 1, " + c.pixelExact +
                                  ", False, {onmousedown = Report})\n" + Loop(),
                              "1000 click left 45 45\n2000 click left 55 55\n3000 click left 75 75\n");
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST_F(LayerButtons, HoverFollowsTheRingAndNotItsHole) {
    std::string out = Run(std::string(kScene) + "MakeButton(1, #LAYERBUTTON, \"RING\", True, False, all)\n" + Loop(),
                          "1000 move 45 45\n2000 move 55 55\n3000 move 65 65\n4000 move 100 100\n");
    EXPECT_EQ(out, "OnMouseOver 1\nOnMouseOut 1\nOnMouseOver 1\nOnMouseOut 1\n");
}

TEST_F(LayerButtons, AHiddenLayersButtonReactsOnlyWhenAskedTo) {
    struct Case {
        const char* whileHidden;
        const char* expected;
    } cases[] = {
        {"False", ""},
        {"True", "OnMouseDown 1\n"},
    };
    for (const Case& c : cases) {
        std::string out = Run(std::string(kScene) + "MakeButton(1, #LAYERBUTTON, 1, False, " + c.whileHidden +
                                  ", {onmousedown = Report})\nHideLayer(1)\n" + Loop(),
                              "1000 click left 45 45\n");
        EXPECT_EQ(out, c.expected) << "whileHidden " << c.whileHidden;
    }
}

TEST_F(LayerButtons, TheButtonFollowsItsLayerAndGoesWithIt) {
    // The layer moves away from under the first click; then it is removed,
    // and its button with it.
    std::string out = Run(std::string(kScene) + R"(
MakeButton(1, #LAYERBUTTON, 1, True, False, {onmousedown = Report})
AddMove(1, #LAYER, 1, 100, 100)
DoMove(1)
InstallEventHandler({onkeydown = Function()
    RemoveLayer(1)
    ExitOnError(False)
    EnableButton(1)
    out("after removal", GetLastError())
EndFunction})
)" + Loop(),
                          "1000 click left 45 45\n2000 click left 105 105\n3000 key r\n4000 click left 105 105\n");
    EXPECT_EQ(out, "OnMouseDown 1\nafter removal 1187\n");
}

TEST_F(LayerButtons, OneButtonPerLayer) {
    std::string out = Run(std::string(kScene) + R"(
MakeButton(1, #LAYERBUTTON, 1, False, False, {onmousedown = Report})
MakeButton(1, #LAYERBUTTON, 1, True, False, {onmousedown = Report})
out("replaced")
MakeButton(2, #LAYERBUTTON, "ring", False, False, {onmousedown = Report})
out("not reached")
)");
    EXPECT_EQ(out, "replaced\n");
    EXPECT_EQ(ErrorText(), "Wrong usage/parameters for this command!\nRead the documentation!");
}

}  // namespace
}  // namespace kal::test
