// A player on the headless backend with every library open and the display
// showing a plain picture, running compiled script snippets; and helpers
// that build disk fonts in memory for the font tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "support/headless_player.h"
#include "text/font.h"
#include "vm/api.h"

namespace kal::test {

class TextTest : public ::testing::Test, protected HeadlessPlayer {
public:
    // What the window shows.
    uint32_t FramePixel(int x, int y);

protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles the snippet with the player's constants and runs it as the
    // player does; the script's error code (0 when it ran to its end).
    ErrorCode Run(const std::string& script);
    // Runs "out(...)"-free snippets that end in a value: the value's text
    // as the global "result" holds it after the run.
    std::string Result();

    // Input for the script: event script lines ("10 key a"), delivered at
    // their times after the display opened.
    void Inject(const std::string& events);

    // The frame's pixels in the rectangle that are not the background.
    int InkPixels(int x, int y, int w, int h, uint32_t background);

    int displayWidth = 200, displayHeight = 120;
    uint32_t displayColour = 0x000000;
};

// A one-plane font file in memory: glyphs given as rows of '#' and '.'
// (every glyph the same height), placed side by side.
struct FontSpec {
    int32_t loChar = 65, hiChar = 66;
    int32_t baseline = 4;
    int32_t xSize = 4;
    int32_t flags = 0;
    std::vector<std::vector<std::string>> glyphs;  // hiChar - loChar + 2 pictures
    std::vector<int16_t> space, kern;              // empty: absent
};
std::vector<uint8_t> FontFileBytes(const FontSpec& fontSpec);
// A contents file listing (name, ySize) pairs.
std::vector<uint8_t> ContentsBytes(const std::vector<std::pair<std::string, int32_t>>& entries);

// The pixels of a one-bit plane as rows of '#' and '.'.
std::vector<std::string> PlaneRows(const Mask& plane);
// A mask's (or a bitmap's non-zero pixels') rows as '#' and '.'.
std::vector<std::string> MaskRows(const Mask* mask, int32_t width, int32_t height);

}  // namespace kal::test
