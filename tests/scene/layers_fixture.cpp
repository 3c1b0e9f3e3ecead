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

struct BytesReader {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* r = static_cast<BytesReader*>(data);
    const bool first = !r->given;
    r->given = true;
    *size = first ? r->bytes->size() : 0;
    return first ? reinterpret_cast<const char*>(r->bytes->data()) : nullptr;
}

}  // namespace

void LayersTest::SetUp() {
    backend = new HeadlessBackend();
    backend->SetScreen(1024, 768);
    SetBackend(backend);
    ResetAttributes();
    ResetErrorState();
    ASSERT_EQ(InitPlatform(), kOk);
    ASSERT_EQ(AllocateEventQueue(), kOk);
    state.reset(new PlayerState());
    SetPlayerDefaults(state.get());
    state->quiet = true;
    state->displayWidth = displayWidth;
    state->displayHeight = displayHeight;
    state->displayColor = static_cast<int>(displayColour);
    state->borderless = true;
    L = OpenState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(OpenPlayerLibraries(L), kOk);
    PushCommand(L, OutCommand, 0);
    SetGlobal(L, "out");
    g_output = &output;
    SetTop(L, 0);
    SetAttributes(L, {{kAttrQuiet, 1}});
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
}

void LayersTest::TearDown() {
    g_output = nullptr;
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
    ClearCommandLibraries();
    CloseState(L);
    ShutdownPlatform();
    SetBackend(nullptr);
    ResetAttributes();
}

ErrorCode LayersTest::Run(const std::string& script) {
    compiler::CompileOptions options;
    options.constants = &compiler::PlayerConstants();
    compiler::CompileResult r = compiler::CompileText("test.kls", script, options);
    if (!r.ok()) {
        ADD_FAILURE() << "line " << r.error->line << ": " << r.error->message;
        return -1;
    }
    std::vector<uint8_t> bytes = compiler::ToBytecode(r.main);
    BytesReader reader{&bytes};
    L->signals &= ~kSignalAbort;
    ResetErrorState();
    if (ErrorCode e = LoadChunk(L, ReadOnce, &reader, "?")) return e;
    SetLineHook(L, PlayerLineHook);
    return RunScript(L);
}

std::vector<uint32_t> LayersTest::Frame() {
    HeadlessBackend::Snapshot s = backend->Take();
    std::vector<uint32_t> out(s.surface.begin(), s.surface.end());
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
}

uint32_t LayersTest::FramePixel(int x, int y) {
    HeadlessBackend::Snapshot s = backend->Take();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xDEADBEEF;
    return s.surface[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF;
}

std::vector<uint32_t> LayersTest::Background() { return Pixels(DisplayBackground()); }

std::vector<uint32_t> Pixels(const Bitmap* b) {
    std::vector<uint32_t> out;
    if (!b) return out;
    for (int32_t y = 0; y < b->height; ++y)
        for (int32_t x = 0; x < b->width; ++x) out.push_back(BitmapRow(*b, y)[x] & 0xFFFFFF);
    return out;
}

std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " != " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        char text[96];
        std::snprintf(text, sizeof text, "%zu,%zu: %06x != %06x", i % static_cast<size_t>(w),
                      i / static_cast<size_t>(w), a[i], b[i]);
        return text;
    }
    return "";
}

}  // namespace kal::test
