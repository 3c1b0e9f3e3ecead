// A player on the headless backend with the brush, bgpic, draw and
// graphics libraries open and the display showing its first picture;
// scripts compile against the player's own constants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "imaging/bitmap.h"
#include "picture_fixture.h"

namespace kal::test {

class DrawTest : public PictureTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles and runs the snippet; the script's error code.
    ErrorCode Draw(const std::string& script);
    // Brush id's pixels row by row (0x00RRGGBB), empty when it is missing.
    std::vector<uint32_t> BrushPixels(int32_t id);
    uint32_t BrushPixel(int32_t id, int x, int y);
    // The bounding box of the pixels of brush id that differ from colour:
    // {x, y, width, height}, all 0 when none does.
    std::vector<int> DrawnBox(int32_t id, uint32_t colour);
    // A global number the script set.
    double Global(const char* name);
    // The display's background picture pixel.
    uint32_t BackgroundPixel(int x, int y);
};

}  // namespace kal::test
