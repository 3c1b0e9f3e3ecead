// A player on the headless backend with the brush and bgpic libraries
// open and the display showing BGPic 1, running compiled script snippets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/headless_backend.h"
#include "support/headless_player.h"
#include "vm/api.h"

namespace kal::test {

class PictureTest : public ::testing::Test, protected HeadlessPlayer {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles the snippet and runs it as the player does; the script's
    // error code (0 when it ran to its end).
    ErrorCode Run(const std::string& script);
    // Runs fn on the script thread.
    ErrorCode OnScriptThread(const std::function<ErrorCode(ScriptState*)>& fn);

    // What the window shows.
    HeadlessBackend::Snapshot Frame() { return backend->Take(); }
    uint32_t FramePixel(int x, int y);

    // A picture file of the fixtures folder.
    static std::string Fixture(const std::string& name);

    int displayWidth = 160, displayHeight = 120;
    uint32_t displayColour = 0x102030;
    bool borderless = false;  // a framed window cannot be narrower than 112 pixels
};


}  // namespace kal::test
