// The headless player the library test fixtures share: starting the
// backend, platform, event queue, settings record and machine the way the
// driver does, running a compiled snippet as the player runs a script,
// and the shutdown order. Each fixture adds the libraries it tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "imaging/bitmap.h"
#include "platform/headless_backend.h"
#include "runtime/error_codes.h"
#include "runtime/player_state.h"
#include "vm/api.h"

namespace kal::test {

// The display the settings record asks for.
struct HeadlessDisplay {
    int width = 160, height = 120;
    uint32_t colour = 0;
    bool borderless = true;
};

// What StartHeadlessPlayer makes; StopHeadlessPlayer takes it down.
struct HeadlessPlayer {
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<PlayerState> state;
    ScriptState* L = nullptr;
};

// A headless backend (a 1024 x 768 screen), attributes and error state
// cleared, the platform and its event queue, the player's default settings
// (quiet) with the display d, and a machine. Fails the running test (a
// fatal failure) when a step does.
void StartHeadlessPlayer(const HeadlessDisplay& d, HeadlessPlayer* p);
// The quiet attribute and the display opened on p's settings.
void OpenHeadlessDisplay(HeadlessPlayer* p);
// The player's release stages, then machine, platform and backend go.
void StopHeadlessPlayer(HeadlessPlayer* p);

// Compiles the snippet with the given constants and runs it as the player
// does (line hook on, a stop of the snippet before not carried over); the
// script's error code (0 when it ran to its end), -1 with a test failure
// when it does not compile.
ErrorCode RunSnippet(ScriptState* L, const std::string& script, const compiler::ConstantResolver& constants);

// Pixels of a bitmap row by row (0x00RRGGBB); empty for none.
std::vector<uint32_t> Pixels(const Bitmap* b);

}  // namespace kal::test
