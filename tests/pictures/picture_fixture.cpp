#include "picture_fixture.h"

#include <functional>

#include "commands/library_list.h"
#include "compiler/compiler.h"
#include "platform/event_queue.h"
#include "imaging/bitmap.h"
#include "pictures/draw_target_state.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "vm/state.h"

namespace kal {
extern const LibraryDescriptor kBrushLibrary;
extern const LibraryDescriptor kBGPicLibrary;
}  // namespace kal

namespace kal::test {

namespace {

const compiler::ConstantResolver& Constants() {
    static const compiler::MapConstantResolver constants({
        {"CENTER", -100000}, {"LEFT", -90000}, {"RIGHT", -80000}, {"TOP", -70000}, {"BOTTOM", -60000},
        {"LEFTOUT", -50000}, {"RIGHTOUT", -40000}, {"TOPOUT", -30000}, {"BOTTOMOUT", -20000},
        {"KEEPASPRAT", 100000}, {"NOTRANSPARENCY", 4294967295.0}, {"BGPIC", 1}, {"BRUSH", 3},
        {"ANIM", 4}, {"LAYER", 22}, {"MASKVISIBLE", 0}, {"MASKINVISIBLE", 1}, {"VANILLACOPY", -1},
        {"IMGFMT_BMP", 0}, {"IMGFMT_PNG", 1}, {"LINEAR", 2},
    });
    return constants;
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

void PictureTest::SetUp() {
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
    state->borderless = borderless;
    L = OpenState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(kBrushLibrary.open(L, kBrushLibrary), kOk);
    ASSERT_EQ(kBGPicLibrary.open(L, kBGPicLibrary), kOk);
    SetTop(L, 0);
    SetAttributes(L, {{kAttrQuiet, 1}});
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
}

void PictureTest::TearDown() {
    // The player's shutdown order releases everything (the leak checker
    // of the sanitizer build sees what it misses).
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
    CloseState(L);
    ShutdownPlatform();
    SetBackend(nullptr);
    ResetAttributes();
}

ErrorCode PictureTest::Run(const std::string& script) {
    compiler::CompileOptions options;
    options.constants = &Constants();
    compiler::CompileResult r = compiler::CompileText("test.kls", script, options);
    if (!r.ok()) {
        ADD_FAILURE() << "line " << r.error->line << ": " << r.error->message;
        return -1;
    }
    std::vector<uint8_t> bytes = compiler::ToBytecode(r.main);
    BytesReader reader{&bytes};
    // Each snippet runs as a new script: a stop of the one before (its
    // error) does not carry over.
    L->signals &= ~kSignalAbort;
    ResetErrorState();
    if (ErrorCode e = LoadChunk(L, ReadOnce, &reader, "?")) return e;
    SetLineHook(L, PlayerLineHook);
    return RunScript(L);
}

ErrorCode PictureTest::OnScriptThread(const std::function<ErrorCode(ScriptState*)>& fn) {
    return RunScriptWith(L, fn);
}

uint32_t PictureTest::FramePixel(int x, int y) {
    HeadlessBackend::Snapshot s = Frame();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xDEADBEEF;
    return s.surface[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF;
}

std::string PictureTest::Fixture(const std::string& name) {
    return std::string(KAL_SOURCE_DIR) + "/tests/imaging/fixtures/" + name;
}

std::vector<uint32_t> Pixels(const Bitmap* b) {
    std::vector<uint32_t> out;
    if (!b) return out;
    for (int32_t y = 0; y < b->height; ++y)
        for (int32_t x = 0; x < b->width; ++x) out.push_back(BitmapRow(*b, y)[x] & 0xFFFFFF);
    return out;
}

}  // namespace kal::test
