// Bad input to the drawing commands: each gives its code, never a crash
// and never a write outside the target.
#include <gtest/gtest.h>

#include "draw_fixture.h"

namespace kal::test {
namespace {

using BadInput = DrawTest;

// One script and the code it must give; kOk marks a script that has to succeed.
struct Case {
    const char* script;
    ErrorCode code;
};

// The cases run in turn on the one player that SetUp opened, so what a script changes can reach
// the next. The script that sets the fill and form styles stands last, so no other case here runs
// after that change.
TEST_F(BadInput, EachGivesItsCode) {
    // The polygon rows show the order of the checks: 1001 points with a table of only two give
    // kErrWrongUsage, so the count is judged before the table is read, while a count of 3 with
    // five numbers fails at the missing sixth with kErrNumberFieldExpected.
    const Case cases[] = {
        {"Box(0, 0, 0, 10)", kErrWrongUsage},
        {"Box(0, 0, 10, -5)", kErrWrongUsage},
        {"Circle(0, 0, 0)", kErrWrongUsage},
        {"Circle(0, 0, -3)", kErrWrongUsage},
        {"Ellipse(0, 0, 10, 0)", kErrWrongUsage},
        {"Arc(0, 0, 0, 10, 0, 90)", kErrWrongUsage},
        {"Arc(0, 0, 10, 10, -1, 90)", kErrWrongUsage},
        {"Arc(0, 0, 10, 10, 0, -90)", kErrWrongUsage},
        {"Polygon(0, 0, {1, 1}, 1)", kErrWrongUsage},
        {"Polygon(0, 0, {1, 1, 2, 2}, 1001)", kErrWrongUsage},
        {"Polygon(0, 0, {1, 1, 2, 2}, -5)", kErrWrongUsage},
        {"Polygon(0, 0, {1, 1, 5, 5, 9}, 3)", kErrNumberFieldExpected},
        {"Polygon(0, 0, {1, 1, \"x\", 5}, 2)", kErrNumberFieldExpected},
        {"Polygon(0, 0, {0, 0, 9, 9}, 2, 0, {scale = {\"abc\", 10}})", kErrPercentFormat},
        {"Polygon(0, 0, {0, 0, 9, 9}, 2, 0, {scale = {0, 10}})", kErrSizeNotPositive},
        {"Circle(0, 0, 2000000000)", kErrOutOfMemory},
        {"Polygon(0, 0, {0, 0, 1e12, 5}, 2)", kErrOutOfMemory},
        {"Box(-5, -5, 2000000000, 2000000000)", kOk},  // a rectangle is cut to the target
        {"SetFillStyle(#FILLCOLOR)\nSetFormStyle(#EDGE, 0, 64)\nBox(0, 0, 32767, 10)", kErrOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Draw(c.script), c.code);
        // Empties the stack, so nothing a failed script left there reaches the next case.
        SetTop(L, 0);
    }
}

// The first script is judged by its code alone, the second also by its pixels. Both leave their
// brush with EndSelect, so the second does not start inside brush 1.
TEST_F(BadInput, StrangeButValidShapesDrawWithinTheTarget) {
    // Roundness above 100, huge rotations, shapes partly or far outside,
    // a polygon of two points: drawn (or not) without a write outside.
    ASSERT_EQ(Draw("CreateBrush(1, 50, 50, 0)\nSelectBrush(1)\nSetFillStyle(#FILLCOLOR)\n"
                   "Box(5, 5, 30, 20, $FF0000, 5000, 2000000000)\nBox(5, 5, 30, 20, $FF0000, -5, -2000000000)\n"
                   "Ellipse(-40, -40, 60, 30, $00FF00, 123456789)\nCircle(100000, 100000, 20, $0000FF)\n"
                   "Circle(-2000000000, 2000000000, 10, $0000FF)\nPolygon(10, 40, {0, 0, 30, 0}, 2, $FFFFFF)\n"
                   "SetFillStyle(#FILLNONE, 100)\nCircle(20, 20, 200, $FFFF00)\n"
                   "SetFormStyle(#ANTIALIAS)\nArc(-10, -10, 80, 80, 0, 3600000, $FF00FF, 0, 77777)\nEndSelect()"),
              kOk);
    // A two-point polygon is a line.
    ASSERT_EQ(Draw("SetFormStyle(#NORMAL)\nSetFillStyle(#FILLCOLOR)\nCreateBrush(2, 50, 50, 0)\nSelectBrush(2)\n"
                   "Polygon(10, 40, {0, 0, 30, 0}, 2, $FFFFFF)\nEndSelect()"),
              kOk);
    // Brush 2 starts in colour 0, so a pixel of another colour counts as drawn. The line runs from
    // x 10 + 0 to 10 + 30 with both ends included, which gives 31 columns, and stays on row 40,
    // which gives height 1.
    EXPECT_EQ(DrawnBox(2, 0), (std::vector<int>{10, 40, 31, 1}));
}

TEST_F(BadInput, MissingObjectsOfTheGraphicsCommands) {
    // A known kind with an unused number gives a code of its own, as brush 77 gives
    // kErrBrushNotFound, while 99, which names no kind, gives kErrWrongUsage. The fourth script
    // leaves brush 2 behind, so later rows cannot count on that number being free.
    const Case cases[] = {
        {"SetClipRegion(5)", kErrClipRegionNotFound},
        {"FreeClipRegion(5)", kErrClipRegionNotFound},
        {"CreateClipRegion(1, #SHAPE, 9, 0, 0)", kErrBrushNotFound},
        {"CreateBrush(2, 5, 5)\nCreateClipRegion(1, #SHAPE, 2, 0, 0)", kErrNoMask},
        {"CreateClipRegion(1, 99, 0, 0, 5, 5)", kErrWrongUsage},
        {"CreateClipRegion(1, #BOX, 0, 0, 0, 5)", kErrWrongUsage},
        {"SaveSnapshot(\"x.bmp\", 3)", kErrWrongUsage},
        {"GetAttribute(#BRUSH, 77, #ATTRWIDTH)", kErrBrushNotFound},
        {"GetAttribute(99, 1, #ATTRWIDTH)", kErrWrongUsage},
        {"GetAttribute(#DISPLAY, 0, #ATTRDURATION)", kErrUnknownAttribute},
        {"GetAttribute(#SPRITE, 1, #ATTRWIDTH)", kErrSpriteNotFound},
        {"GetAttribute(#LAYER, 1, #ATTRWIDTH)", kErrLayersRequired},
        {"MixRGB(0, 0, 256)", kErrWrongUsage},
        {"SetPointer(\"p.png\")", kErrNotSupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Draw(c.script), c.code);
    }
}

}  // namespace
}  // namespace kal::test
