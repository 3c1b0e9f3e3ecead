// The direct paths (rectangles, shapes drawn straight into the target)
// give the very pixels of the composed picture drawn through DrawBrush.
#include <gtest/gtest.h>

#include <random>

#include "draw/box.h"
#include "draw/draw_style.h"
#include "draw/shape_renderer.h"
#include "draw_fixture.h"
#include "pictures/brush_registry.h"

namespace kal::test {
namespace {

// Draws each request twice, once by the path the renderer picks and once through the composed
// picture, and expects two identical brushes. The tests cross a table of styles with four kinds of
// shape and with two boxes. Scripts only create and select the brushes; the drawing functions are
// then called directly on the script thread, and rely on the selection that the script before them
// left in place.
class DrawPaths : public DrawTest {
protected:
    // Draws with the renderer's own choice into brush 1 and through the
    // composed picture into brush 2 (both 120 x 90, filled alike).
    void Compare(const std::function<ErrorCode(RenderPath)>& draw) {
        // Both brushes are created again for each comparison, so nothing of an earlier shape
        // remains. A failing ASSERT leaves only this function; the calling test goes on with its
        // next case.
        ASSERT_EQ(Draw("CreateBrush(1, 120, 90, $203040)\nCreateBrush(2, 120, 90, $203040)"), kOk);
        ASSERT_EQ(Draw("SelectBrush(1)"), kOk);
        ASSERT_EQ(OnScriptThread([&](ScriptState*) { return draw(RenderPath::Auto); }), kOk);
        ASSERT_EQ(Draw("SelectBrush(2)"), kOk);
        ASSERT_EQ(OnScriptThread([&](ScriptState*) { return draw(RenderPath::Picture); }), kOk);
        ASSERT_EQ(Draw("EndSelect()"), kOk);
        const std::vector<uint32_t> a = BrushPixels(1), b = BrushPixels(2);
        int differing = 0;
        // Counting the differences gives one failure per comparison instead of up to 10,800.
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        EXPECT_EQ(differing, 0);
        EXPECT_NE(DrawnBox(1, 0x203040)[2], 0);  // something was drawn
    }
};

struct StyleCase {
    const char* name;
    FillStyle fill;
    int32_t form;
    // The top byte is transparency: 0x80FF0000 is red at 128, while the entries with a zero top
    // byte are opaque.
    uint32_t colour;
};

const StyleCase kStyles[] = {
    {"filled", FillStyle::Colour, kFormNormal, 0xFF8000},
    {"outline", FillStyle::None, kFormNormal, 0x00FF80},
    {"antialiased", FillStyle::Colour, kFormAntiAlias, 0xFFFFFF},
    {"translucent", FillStyle::Colour, kFormNormal, 0x80FF0000},
    {"decorated", FillStyle::Colour, kFormShadow | kFormEdge, 0x4080FF},
    {"gradient", FillStyle::Gradient, kFormShadow, 0},
};

// Fills in the gradient, edge and shadow colours for every case; they matter only where the fill
// or form style calls for them. Sizes and distances keep the defaults of DrawStyle.
DrawStyle StyleOf(const StyleCase& c) {
    DrawStyle s;
    s.fill = c.fill;
    s.formStyle = c.form;
    s.gradientStart = 0x0000FF;
    s.gradientEnd = 0xFFFF00;
    s.gradientAngle = 30;
    s.edgeColour = 0xFFFFFF;
    s.shadowColour = 0x101010;
    return s;
}

TEST_F(DrawPaths, ShapesMatchTheComposedPicture) {
    // The fixed seed repeats the same shapes on every run with a given standard library. The picks
    // come from one sequence, so adding a style, a kind or a pick changes the shapes that follow.
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (const StyleCase& c : kStyles) {
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            ShapeRequest r;
            // The ranges let shapes hang over the brush's edges: an ellipse at x 80 with rx 50 is
            // 101 wide and ends far beyond column 119.
            r.x = pick(-10, 80);
            r.y = pick(-10, 60);
            r.colour = c.colour;
            switch (kind) {
                case 0: r.geometry.kind = ShapeKind::Circle, r.geometry.rx = r.geometry.ry = pick(1, 40); break;
                case 1: r.geometry.kind = ShapeKind::Ellipse, r.geometry.rx = pick(1, 50), r.geometry.ry = pick(1, 30), r.geometry.rotation = pick(0, 359); break;
                case 2: r.geometry.kind = ShapeKind::Arc, r.geometry.rx = pick(5, 50), r.geometry.ry = pick(5, 30), r.geometry.phiStart = 20, r.geometry.phiEnd = 250; break;
                default:
                    r.geometry.kind = ShapeKind::Polygon;
                    // The last point repeats the first to close the outline. The size below must
                    // follow the points: 40 + 1 wide and 50 + 1 high.
                    r.geometry.points = {{0, 0}, {40, 5}, {20, 30}, {35, 50}, {0, 45}, {0, 0}};
                    r.geometry.polyWidth = 41, r.geometry.polyHeight = 51;
                    r.geometry.rotation = pick(0, 359);
                    break;
            }
            const DrawStyle style = StyleOf(c);
            Compare([&](RenderPath path) { return DrawShape(r, style, path); });
        }
    }
}

TEST_F(DrawPaths, RectanglesMatchTheComposedPicture) {
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.name);
        const DrawStyle style = StyleOf(c);
        const BoxRequest inside{10, 10, 50, 30, c.colour, 0, 0};
        Compare([&](RenderPath path) { return DrawBox(inside, style, path); });
        // Cut by the brush's edges.
        const BoxRequest cut{-20, 70, 200, 40, c.colour, 0, 0};
        // Spanning x -20 to 179 and y 70 to 109, the box overhangs the left, right and bottom
        // edges of the 120 x 90 brush.
        Compare([&](RenderPath path) { return DrawBox(cut, style, path); });
    }
}

}  // namespace
}  // namespace kal::test
