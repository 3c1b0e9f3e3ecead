// A player on the headless backend with every library open and the
// display showing BGPic 1, running compiled scripts (with their labels)
// against timed input written as an event script. out(...) collects what
// the script reports, one line per call; settle() waits until the input
// due by now has had its effect (records queued, state set).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless_backend.h"
#include "runtime/error_codes.h"
#include "runtime/player_state.h"
#include "vm/api.h"

namespace kal::test {

class EventTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles the script, injects the input (event-script lines, times
    // after the window opened; the virtual clock makes waits instant) and
    // runs the script as the player does. Returns what out() collected;
    // the script's code is in `code`.
    std::string Run(const std::string& script, const std::string& input = "");
    // The error report's message for the last run ("" when it ended well).
    std::string ErrorText() const;

    int displayWidth = 320, displayHeight = 200;
    ErrorCode code = 0;
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<PlayerState> state;
    ScriptState* L = nullptr;

private:
    int64_t openedAt_ = 0;  // clock micros when the window opened
};

}  // namespace kal::test
