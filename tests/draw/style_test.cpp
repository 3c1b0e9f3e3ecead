// SetFillStyle and SetFormStyle: what they store and what they refuse.
#include <gtest/gtest.h>

#include "draw/draw_style.h"
#include "draw_fixture.h"

namespace kal::test {
namespace {

using Styles = DrawTest;

// Runs the two style commands by script and reads the result from CurrentDrawStyle, without
// drawing anything. Several tests hold a reference to that style across further Draw calls, so
// their later checks see what the newer commands changed. The tests for refused arguments expect
// the default settings, so they depend on a style that nothing has changed before them.
TEST_F(Styles, FillStylesStoreTheirArguments) {
    ASSERT_EQ(Draw("SetFillStyle(#FILLGRADIENT, #LINEAR, $102030, $405060, 90)"), kOk);
    const DrawStyle& s = CurrentDrawStyle();
    EXPECT_EQ(s.fill, FillStyle::Gradient);
    EXPECT_EQ(s.gradientStart, 0x102030u);
    EXPECT_EQ(s.gradientEnd, 0x405060u);
    EXPECT_EQ(s.gradientAngle, 90);
    ASSERT_EQ(Draw("SetFillStyle(#FILLTEXTURE, 7)"), kOk);
    EXPECT_EQ(CurrentDrawStyle().fill, FillStyle::Texture);
    EXPECT_EQ(CurrentDrawStyle().textureBrush, 7);
    ASSERT_EQ(Draw("SetFillStyle(#FILLNONE, 5)"), kOk);
    EXPECT_EQ(CurrentDrawStyle().outlineThickness, 5);
    // Thickness 0 or less keeps the outline one pixel wide; no thickness resets it.
    ASSERT_EQ(Draw("SetFillStyle(#FILLNONE, 0)"), kOk);
    EXPECT_EQ(CurrentDrawStyle().outlineThickness, 1);
    ASSERT_EQ(Draw("SetFillStyle(#FILLNONE, 4)\nSetFillStyle(#FILLNONE)"), kOk);
    EXPECT_EQ(CurrentDrawStyle().outlineThickness, 1);
    EXPECT_EQ(Draw("SetFillStyle(4)"), kErrWrongUsage);
}

TEST_F(Styles, FormStylesAccumulateUntilNormal) {
    ASSERT_EQ(Draw("SetFormStyle(#ANTIALIAS)\nSetFormStyle(#SHADOW)\nSetFormStyle(#EDGE, $FF0000, 9)"), kOk);
    const DrawStyle& s = CurrentDrawStyle();
    // Each call adds its own bit to those already set, so after three calls all of them are
    // present.
    EXPECT_EQ(s.formStyle, kFormNormal | kFormAntiAlias | kFormShadow | kFormEdge);
    EXPECT_EQ(s.edgeColour, 0xFF0000u);
    EXPECT_EQ(s.edgeSize, 9);
    ASSERT_EQ(Draw("SetFormStyle(#NORMAL)"), kOk);
    // Read through the same reference as above, which now shows the style after the second script.
    EXPECT_EQ(s.formStyle, kFormNormal);
    EXPECT_EQ(s.edgeSize, 9);  // NORMAL keeps the settings
}

TEST_F(Styles, EdgeSizeOutsideItsRangeChangesNothing) {
    EXPECT_EQ(Draw("SetFormStyle(#EDGE, $FF00FF, 65)"), kErrWrongUsage);
    const DrawStyle& s = CurrentDrawStyle();
    // The colour comes before the bad size in the call, yet it is not stored either: the size is
    // checked first. 65 is too large and 0 too small.
    EXPECT_EQ(s.edgeColour, 0x0093DDu);
    EXPECT_EQ(s.edgeSize, 2);
    EXPECT_EQ(s.formStyle, kFormNormal);
    EXPECT_EQ(Draw("SetFormStyle(#EDGE, $FF00FF, 0)"), kErrWrongUsage);
}

TEST_F(Styles, ShadowDirectionIsStoredBeforeTheDistanceIsChecked) {
    EXPECT_EQ(Draw("SetFormStyle(#SHADOW, $FF00FF, 70, #SHDWNORTH)"), kErrWrongUsage);
    const DrawStyle& s = CurrentDrawStyle();
    // The refused call has already stored its direction, while distance, colour and form style are
    // handled after the check. The distance keeps its 4, as 70 is too far; 64 is accepted below.
    EXPECT_EQ(s.shadowDirection, 0);
    EXPECT_EQ(s.shadowDistance, 4);
    EXPECT_EQ(s.shadowColour, 0u);
    ASSERT_EQ(Draw("SetFormStyle(#SHADOW, $123456, 64, #SHDWWEST)"), kOk);
    EXPECT_EQ(s.shadowDistance, 64);
    EXPECT_EQ(s.shadowDirection, 6);
    EXPECT_EQ(s.shadowColour, 0x123456u);
}

TEST_F(Styles, ExtraArgumentsForOtherStylesAreRefused) {
    EXPECT_EQ(Draw("SetFormStyle(#ANTIALIAS, 1)"), kErrTooManyArguments);
    // #EDGE takes a colour and a size at most. Only #SHADOW has a third setting, its direction.
    EXPECT_EQ(Draw("SetFormStyle(#EDGE, 1, 2, 3)"), kErrTooManyArguments);
    // The count is checked before the style is applied, so neither refused call leaves its bit
    // behind.
    EXPECT_EQ(CurrentDrawStyle().formStyle, kFormNormal);
}

}  // namespace
}  // namespace kal::test
