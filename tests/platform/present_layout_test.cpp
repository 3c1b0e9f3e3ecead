/*
 * Checks the arithmetic that places a display's picture in an output area and the way back from a
 * pointer position to a display pixel. Both are plain calculations, so tables of sizes and points
 * are enough and no window is opened.
 */
#include <gtest/gtest.h>

#include "platform/present_layout.h"

namespace kal {
namespace {

TEST(PresentLayout, WindowsUseWholeFactorsFullScreensLetterbox) {
    struct Case {
        int ow, oh, dw, dh;
        bool full, fit;
        PresentLayout want;
    } cases[] = {
        {640, 480, 640, 480, false, false, {0, 0, 640, 480}},
        {1280, 960, 640, 480, false, false, {0, 0, 1280, 960}},  // scale 2 or hi-DPI
        {700, 500, 640, 480, false, false, {0, 0, 640, 480}},    // size change on its way
        {320, 200, 640, 480, false, false, {0, 0, 640, 480}},    // cut, never shrunk
        {1920, 1080, 640, 480, true, false, {320, 60, 1280, 960}},
        {1920, 1080, 640, 480, true, true, {240, 0, 1440, 1080}},
        {1920, 1080, 1920, 1080, true, false, {0, 0, 1920, 1080}},
        {1024, 768, 1280, 1024, true, false, {32, 0, 960, 768}},  // larger than the screen: fit
    };
    for (const Case& c : cases) {
        // For 1920x1080 and 640x480 the sides allow factors 3 and 2.25. Without fit the whole
        // factor 2 gives 1280x960 at ((1920-1280)/2, (1080-960)/2) = (320, 60); with fit 2.25
        // gives 1440x1080 at (240, 0).
        PresentLayout l = ComputePresentLayout(c.ow, c.oh, c.dw, c.dh, c.full, c.fit);
        EXPECT_EQ(l.x, c.want.x) << c.ow << "x" << c.oh << " " << c.dw << "x" << c.dh;
        EXPECT_EQ(l.y, c.want.y) << c.ow << "x" << c.oh << " " << c.dw << "x" << c.dh;
        EXPECT_EQ(l.width, c.want.width) << c.ow << "x" << c.oh << " " << c.dw << "x" << c.dh;
        EXPECT_EQ(l.height, c.want.height) << c.ow << "x" << c.oh << " " << c.dw << "x" << c.dh;
    }
}

TEST(PresentLayout, PointerPositionsMapBackToDisplayPixels) {
    PresentLayout l = ComputePresentLayout(1920, 1080, 640, 480, true, false);  // x2 at (320, 60)
    struct Case {
        int px, py, dx, dy;
    } cases[] = {
        {320, 60, 0, 0}, {321, 61, 0, 0}, {322, 62, 1, 1}, {1599, 1019, 639, 479},
        {1600, 1020, 640, 480}, {319, 59, -1, -1}, {0, 0, -160, -30},
    };
    for (const Case& c : cases) {
        int x, y;
        // The offset is taken off and the rest divided by the factor, rounding down: (319-320)/2
        // gives -1, not 0, so a point just left of the picture is not taken for column 0. Points
        // outside are not clamped.
        MapToDisplay(l, 640, 480, c.px, c.py, &x, &y);
        EXPECT_EQ(x, c.dx) << c.px;
        EXPECT_EQ(y, c.dy) << c.py;
    }
}

}  // namespace
}  // namespace kal
