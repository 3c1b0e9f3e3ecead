// A driver-like harness for the platform layer on the headless backend:
// platform set-up, a settings record with the player's defaults, the
// event queue, a machine, and the shutdown order.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/event_queue.h"
#include "platform/headless_backend.h"
#include "platform/main_requests.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "pictures/bgpic.h"
#include "runtime/release_stages.h"
#include "runtime/player_state.h"
#include "vm/api.h"

namespace kal::test {

class HeadlessPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        backend = new HeadlessBackend();
        backend->SetScreen(1024, 768);
        SetBackend(backend);
        ASSERT_EQ(InitPlatform(), kOk);
        ASSERT_EQ(AllocateEventQueue(), kOk);
        InstallDisplayPictureHooks();
        state.reset(new PlayerState());
        SetPlayerDefaults(state.get());
        state->quiet = true;
        L = OpenState();
    }

    void TearDown() override {
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        CloseState(L);
        ShutdownPlatform();
        SetBackend(nullptr);
    }

    // Input delivered atMs after the window opened.
    void Inject(int64_t atMs, InputKind kind, int x = 0, int y = 0) {
        InputEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        backend->Inject(atMs, ev);
    }
    void InjectKey(int64_t atMs, InputKind kind, int key, int mods = 0) {
        InputEvent ev;
        ev.kind = kind;
        ev.key = key;
        ev.mods = mods;
        backend->Inject(atMs, ev);
    }

    HeadlessBackend* backend = nullptr;
    std::unique_ptr<PlayerState> state;
    ScriptState* L = nullptr;
};

// Script thread: returns once the main thread has taken every injected
// input and finished the batch that took it (quit switches applied,
// records queued). Taken input alone is not enough, the batch may still
// run; but the main thread serves a request only after its batch's input
// had its effect, so a request made after the input was taken returns late
// enough. An earlier wake-up (one left set by an earlier run) proves
// nothing either.
inline void WaitUntilInjectedInputHandled(HeadlessBackend* backend, ScriptState* s) {
    while (backend->NextInjectedInput() >= 0) WaitForWake(s);
    RunOnMain([] {});
}

// A script that runs lines until the line hook reports a quit (or a
// bound is reached, so a fault fails the test instead of hanging it).
inline ErrorCode LoopUntilQuit(ScriptState* L, long* lines = nullptr, long bound = 50000000) {
    long n = 0;
    while (n < bound) {
        ++n;
        if (LineHook(L)) break;
    }
    if (lines) *lines = n;
    return n < bound ? kOk : kErrInternalLimit;
}

}  // namespace kal::test
