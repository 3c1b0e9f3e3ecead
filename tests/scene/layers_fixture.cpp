/*
 * Starts and stops a headless player around each test, runs script snippets in it and reads pixels
 * back. SetUp opens the libraries and registers out before it opens the display; TearDown detaches
 * the output string before stopping the player. Script output travels through the file-wide
 * pointer g_output, so only one fixture at a time can collect it.
 */
#include "layers_fixture.h"

#include <cstdio>

#include "commands/command_list.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/event_queue.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "startup/player_libraries.h"
#include "vm/state.h"

namespace kal::test {

namespace {

std::string* g_output = nullptr;

int OutCommand(ScriptState* L) {
    std::string line;
    for (int i = 1; i <= GetTop(L); ++i) {
        if (i > 1) line += " ";
        const char* s = TypeAt(L, i) == kTypeNil ? "nil" : ToStringAt(L, i);
        line += s ? s : "?";
    }
    if (g_output) *g_output += line + "\n";
    return 0;
}

}  // namespace

void LayersTest::SetUp() {
    StartHeadlessPlayer({displayWidth, displayHeight, displayColour, true}, this);
    // A fatal failure inside the helper returns only from the helper, so a failed start is caught
    // here, before L is used.
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenPlayerLibraries(L), kOk);
    PushCommand(L, OutCommand, 0);
    SetGlobal(L, "out");
    g_output = &output;
    OpenHeadlessDisplay(this);
}

void LayersTest::TearDown() {
    g_output = nullptr;
    StopHeadlessPlayer(this);
    ClearCommandLibraries();
}

ErrorCode LayersTest::Run(const std::string& script) { return RunSnippet(L, script, compiler::PlayerConstants()); }

std::vector<uint32_t> LayersTest::Frame() {
    HeadlessBackend::Snapshot s = backend->Take();
    std::vector<uint32_t> out(s.surface.begin(), s.surface.end());
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
}

uint32_t LayersTest::FramePixel(int x, int y) {
    HeadlessBackend::Snapshot s = backend->Take();
    // 0xDEADBEEF has bits in the top byte, which the mask below clears, so it can't equal a real
    // pixel.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xDEADBEEF;
    return s.surface[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF;
}

std::vector<uint32_t> LayersTest::Background() { return Pixels(DisplayBackground()); }

std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " != " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        char text[96];
        // With w 160, index 325 prints as 5,2: the remainder is x and the quotient y.
        std::snprintf(text, sizeof text, "%zu,%zu: %06x != %06x", i % static_cast<size_t>(w),
                      i / static_cast<size_t>(w), a[i], b[i]);
        return text;
    }
    return "";
}

}  // namespace kal::test
