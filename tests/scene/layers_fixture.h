// A player on the headless backend with all eighteen libraries open and
// the display showing BGPic 1 (160 x 120 of displayColour), running
// compiled script snippets with the player's constants. out(...) collects
// what a script reports, one line per call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/headless_backend.h"
#include "runtime/error_codes.h"
#include "support/headless_player.h"
#include "vm/api.h"

namespace kal::test {

class LayersTest : public ::testing::Test, protected HeadlessPlayer {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles the snippet and runs it as the player does; the script's
    // error code (0 when it ran to its end). Output of out() goes to `output`.
    ErrorCode Run(const std::string& script);
    // Runs the snippet and expects it to succeed.
    void Ok(const std::string& script) { ASSERT_EQ(Run(script), kOk) << script; }

    // What the window shows, 0x00RRGGBB row by row.
    std::vector<uint32_t> Frame();
    uint32_t FramePixel(int x, int y);
    // DisplayBackground, row by row.
    std::vector<uint32_t> Background();

    int displayWidth = 160, displayHeight = 120;
    uint32_t displayColour = 0x102030;
    std::string output;
};

// The first differing pixel of two frames as "x,y: a != b" (width w), or "".
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w);

}  // namespace kal::test
