// The last frame of every effect at every speed equals, pixel for pixel,
// what the plain command shows: DisplayBGPic for background pictures, and
// DisplayBrush, DisplayTextObject and DisplayBGPicPart for objects with
// masks and alpha channels (which run HSTRIPES for the effects that only
// work on whole pictures). The window after the completion shows it too.
#include <string>

#include "scene/fx_effects.h"
#include "transition_fixture.h"

namespace kal::test {
namespace {

constexpr int kW = 24, kH = 16;

const char* const kSpeeds[] = {"#NORMALSPEED", "#FASTSPEED", "#SLOWSPEED", "7"};

class FinalFrameTest : public TransitionTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        TransitionTest::SetUp();
        Open(kW, kH);
        log.keepAll = false;
        // A brush with a ring-shaped mask, one with a gradient alpha channel.
        MakeBrush(5, 10, 6, [](int x, int y) { return 0x3000F0u | static_cast<uint32_t>(y << 8 | x); },
                  [](int x, int y) { return (x + y) % 3 != 0; });
        MakeAlphaBrush(6, 9, 5, [](int x, int y) { return 0x400000u | static_cast<uint32_t>(y << 8 | x); },
                       [](int x, int) { return static_cast<uint8_t>(x * 30); });
    }

    // The window after `plain`, drawn over the old picture.
    std::vector<uint32_t> PlainPicture(const std::string& plain) {
        EXPECT_EQ(Run("DisplayBGPic(1)\n" + plain + "\n"), kOk);
        std::vector<uint32_t> pixels = Window().pixels;
        EXPECT_EQ(Run("DisplayBGPic(1)\n"), kOk);
        return pixels;
    }

    // Runs `fx` for every effect with the speed and compares its last frame
    // and the window afterwards with `expected`.
    void EveryEffect(const std::string& fxHead, const std::string& fxTail, const std::vector<uint32_t>& expected) {
        for (int e = 0; e < fx::Count; ++e) {
            const std::string call = fxHead + std::to_string(e) + ", " + GetParam() + fxTail;
            ASSERT_EQ(Run("DisplayBGPic(1)\n" + call + "\n"), kOk) << call;
            ASSERT_GT(FrameCount(), 0) << call;
            EXPECT_EQ(Frames().back().pixels, expected) << call << " (" << fx::NameOf(e) << ")";
            EXPECT_EQ(Window().pixels, expected) << call << " after completion";
        }
    }
};

TEST_P(FinalFrameTest, BackgroundPicture) {
    const std::vector<uint32_t> expected = PlainPicture("DisplayBGPic(2)");
    EveryEffect("DisplayTransitionFX(2, ", ", $123456)", expected);
}

TEST_P(FinalFrameTest, BrushWithMask) {
    const std::vector<uint32_t> expected = PlainPicture("DisplayBrush(5, 7, 5)");
    EveryEffect("DisplayBrushFX(5, 7, 5, ", ")", expected);
}

TEST_P(FinalFrameTest, BrushWithAlphaChannelHalfOutside) {
    const std::vector<uint32_t> expected = PlainPicture("DisplayBrush(6, -3, 13)");
    EveryEffect("DisplayBrushFX(6, -3, 13, ", ")", expected);
}

TEST_P(FinalFrameTest, TextObject) {
    ASSERT_EQ(Run("CreateTextObject(1, \"Hi\")\n"), kOk);
    const std::vector<uint32_t> expected = PlainPicture("DisplayTextObject(1, #CENTER, #CENTER)");
    EveryEffect("DisplayTextObjectFX(1, #CENTER, #CENTER, ", ")", expected);
}

TEST_P(FinalFrameTest, BackgroundPicturePart) {
    const std::vector<uint32_t> expected = PlainPicture("DisplayBGPicPart(2, 3, 2, 12, 9, 9, 4)");
    EveryEffect("DisplayBGPicPartFX(2, 3, 2, 12, 9, ", ", -1, 9, 4)", expected);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FinalFrameTest, ::testing::ValuesIn(kSpeeds), [](const auto& info) {
    const std::string s = info.param;
    return s[0] == '#' ? s.substr(1) : "Speed" + s;
});

}  // namespace
}  // namespace kal::test
