/*
 * Brings up a player on the headless backend, runs compiled script snippets on it and takes it
 * down again. StartHeadlessPlayer comes first, then OpenHeadlessDisplay where a test needs a
 * display, then the RunSnippet calls, and StopHeadlessPlayer last. Attributes and error state live
 * outside the HeadlessPlayer, so they are cleared at the start to keep one test from affecting the
 * next.
 */
#include "support/headless_player.h"

#include <gtest/gtest.h>

#include "display/display.h"
#include "display/script_thread.h"
#include "platform/event_queue.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "vm/state.h"

namespace kal::test {

namespace {

struct BytesReader {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

// Hands the whole chunk over in one piece.
const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* r = static_cast<BytesReader*>(data);
    const bool first = !r->given;
    r->given = true;
    *size = first ? r->bytes->size() : 0;
    // A null piece of size 0 on the second call tells the loader that the chunk has ended.
    return first ? reinterpret_cast<const char*>(r->bytes->data()) : nullptr;
}

}  // namespace

void StartHeadlessPlayer(const HeadlessDisplay& d, HeadlessPlayer* p) {
    p->backend = new HeadlessBackend();
    p->backend->SetScreen(1024, 768);
    SetBackend(p->backend);
    ResetAttributes();
    ResetErrorState();
    // A failed ASSERT only returns from this function, so a caller has to check for a fatal
    // failure before it uses p->L.
    ASSERT_EQ(InitPlatform(), kOk);
    ASSERT_EQ(AllocateEventQueue(), kOk);
    p->state.reset(new PlayerState());
    SetPlayerDefaults(p->state.get());
    p->state->quiet = true;
    p->state->displayWidth = d.width;
    p->state->displayHeight = d.height;
    p->state->displayColor = static_cast<int>(d.colour);
    p->state->borderless = d.borderless;
    p->L = OpenState();
    ASSERT_NE(p->L, nullptr);
}

void OpenHeadlessDisplay(HeadlessPlayer* p) {
    SetTop(p->L, 0);
    SetAttributes(p->L, {{kAttrQuiet, 1}});
    ASSERT_EQ(OpenDisplay(p->L, p->state.get()), kOk);
}

void StopHeadlessPlayer(HeadlessPlayer* p) {
    // The player's shutdown order releases everything (the leak checker
    // of the sanitizer build sees what it misses).
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
    CloseState(p->L);
    p->L = nullptr;
    ShutdownPlatform();
    SetBackend(nullptr);
    ResetAttributes();
}

ErrorCode RunSnippet(ScriptState* L, const std::string& script, const compiler::ConstantResolver& constants) {
    compiler::CompileOptions options;
    options.constants = &constants;
    compiler::CompileResult r = compiler::CompileText("test.kls", script, options);
    if (!r.ok()) {
        ADD_FAILURE() << "line " << r.error->line << ": " << r.error->message;
        return -1;
    }
    std::vector<uint8_t> bytes = compiler::ToBytecode(r.main);
    // The reader only points at bytes, which has to live until LoadChunk returns.
    BytesReader reader{&bytes};
    // Each snippet runs as a new script: a stop of the one before (its
    // error) does not carry over.
    L->signals &= ~kSignalAbort;
    ResetErrorState();
    // A load error is returned like a script error, without a test failure of its own, so the
    // caller has to check the code.
    if (ErrorCode e = LoadChunk(L, ReadOnce, &reader, "?")) return e;
    SetLineHook(L, PlayerLineHook);
    return RunScript(L);
}

std::vector<uint32_t> Pixels(const Bitmap* b) {
    std::vector<uint32_t> out;
    if (!b) return out;
    for (int32_t y = 0; y < b->height; ++y)
        for (int32_t x = 0; x < b->width; ++x) out.push_back(BitmapRow(*b, y)[x] & 0xFFFFFF);
    // The mask above drops the top byte, so a pixel 0xFF102030 is returned as 0x00102030.
    return out;
}

}  // namespace kal::test
