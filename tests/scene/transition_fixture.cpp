/*
 * Drives a player on the headless backend so that scene tests can check transitions pixel by
 * pixel. SetUp builds the platform and script state, Open then adds the display with its two
 * pictures, and Run compiles a snippet to bytecode and executes it while the frame observer copies
 * what is drawn into the fixture's log. The two test patterns carry a tag byte and each pixel's
 * own coordinates, which SpellFrame reads back as letters, so frames compare as plain text. Run,
 * once its snippet has compiled, and OnScriptThread empty the log before they start.
 */
#include "transition_fixture.h"

#include "commands/command_list.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "imaging/blit.h"
#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "platform/event_queue.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "scene/fx_frame.h"
#include "startup/player_libraries.h"
#include "vm/state.h"

namespace kal::test {

namespace {

struct BytesReader {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

// Hands over the whole chunk on the first call, then null with size 0, which tells the loader that
// the input has ended.
const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* r = static_cast<BytesReader*>(data);
    const bool first = !r->given;
    r->given = true;
    *size = first ? r->bytes->size() : 0;
    return first ? reinterpret_cast<const char*>(r->bytes->data()) : nullptr;
}

void Record(const FrameReport& report, void* context) {
    auto* log = static_cast<FrameLog*>(context);
    ++log->seen;
    Frame f;
    f.width = report.width;
    f.height = report.height;
    f.computeNanos = report.computeNanos;
    f.pixels.reserve(static_cast<size_t>(report.width) * report.height);
    for (int i = 0; i < report.width * report.height; ++i) f.pixels.push_back(report.pixels[i] & 0xFFFFFF);
    // With keepAll off the list is emptied before each push: after three frames seen is 3 and
    // frames holds only the third.
    if (!log->keepAll) log->frames.clear();
    log->frames.push_back(std::move(f));
}

Bitmap* BitmapOf(int w, int h, const PixelFn& colour) {
    Bitmap* b = AllocBitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) BitmapRow(*b, y)[x] = colour(x, y) & 0xFFFFFF;
    return b;
}

}  // namespace

void TransitionTest::SetUp() {
    backend = new HeadlessBackend();
    backend->SetScreen(1920, 1080);
    SetBackend(backend);
    ResetAttributes();
    ResetErrorState();
    ASSERT_EQ(InitPlatform(), kOk);
    ASSERT_EQ(AllocateEventQueue(), kOk);
    L = OpenState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(OpenPlayerLibraries(L), kOk);
    SetAttributes(L, {{kAttrQuiet, 1}});
    // The observer keeps the address of this fixture's log, so TearDown has to unregister it
    // before the fixture goes away.
    SetFrameObserver(Record, &log);
}

void TransitionTest::Open(int w, int h) {
    // A test may open displays of several sizes one after the other.
    if (Display.open) {
        CloseDisplay();
        FreeAllBGPics();
    }
    displayWidth = w;
    displayHeight = h;
    // Replacing the state frees the previous one, which an open display was given a pointer to;
    // hence CloseDisplay comes first.
    state.reset(new PlayerState());
    SetPlayerDefaults(state.get());
    state->quiet = true;
    state->displayWidth = w;
    state->displayHeight = h;
    state->borderless = true;
    // Picture 1 has to be registered before OpenDisplay, because the display comes up showing it;
    // picture 2 is only needed once a transition runs.
    MakeBGPic(1, w, h, OldPixel);
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    MakeBGPic(2, w, h, NewPixel);
}

// Takes things down roughly in the reverse of SetUp: observer, libraries, script state, platform,
// backend. The attributes and the error state are reset at both ends so that one test's settings
// don't reach the next.
void TransitionTest::TearDown() {
    SetFrameObserver(nullptr, nullptr);
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
    ClearCommandLibraries();
    CloseState(L);
    ShutdownPlatform();
    SetBackend(nullptr);
    ResetAttributes();
    ResetErrorState();
}

ErrorCode TransitionTest::Run(const std::string& script) {
    compiler::CompileOptions options;
    options.constants = &compiler::PlayerConstants();
    compiler::CompileResult r = compiler::CompileText("test.kls", script, options);
    if (!r.ok()) {
        ADD_FAILURE() << "line " << r.error->line << ": " << r.error->message;
        // Differs from kOk, so a caller's check fails too; the log still holds the frames of the
        // run before.
        return -1;
    }
    std::vector<uint8_t> bytes = compiler::ToBytecode(r.main);
    BytesReader reader{&bytes};
    // An abort requested during an earlier script would otherwise still be set when this one
    // starts.
    L->signals &= ~kSignalAbort;
    ResetErrorState();
    log.frames.clear();
    log.seen = 0;
    if (ErrorCode e = LoadChunk(L, ReadOnce, &reader, "?")) return e;
    SetLineHook(L, PlayerLineHook);
    return RunScript(L);
}

ErrorCode TransitionTest::OnScriptThread(const std::function<ErrorCode(ScriptState*)>& fn) {
    log.frames.clear();
    log.seen = 0;
    return RunScriptWith(L, fn);
}

void TransitionTest::MakeBGPic(int id, int w, int h, const PixelFn& colour) {
    // Frees a picture already using the id, so a test can redefine 1 or 2 after Open.
    if (FindBGPic(id)) {
        ASSERT_EQ(FreeBGPicById(id), kOk);
    }
    ASSERT_EQ(RegisterBGPic(id, w, h, nullptr, BitmapOf(w, h, colour), -1, nullptr), kOk);
}

void TransitionTest::MakeBrush(int id, int w, int h, const PixelFn& colour,
                               const std::function<bool(int, int)>& visible) {
    if (FindBrush(id)) {
        ASSERT_EQ(FreeBrushById(id), kOk);
    }
    Mask* mask = nullptr;
    // An empty function leaves the mask null, and the brush is registered without one.
    if (visible) {
        mask = AllocMask(w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetMaskBit(*mask, x, y, visible(x, y));
    }
    ASSERT_EQ(RegisterBrush(id, w, h, nullptr, BitmapOf(w, h, colour), -1, mask, nullptr), kOk);
}

void TransitionTest::MakeAlphaBrush(int id, int w, int h, const PixelFn& colour,
                                    const std::function<uint8_t(int, int)>& alpha) {
    if (FindBrush(id)) {
        ASSERT_EQ(FreeBrushById(id), kOk);
    }
    AlphaChannel* a = AllocAlphaChannel(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a->data[y * a->bytesPerRow + x] = alpha(x, y);
    ASSERT_EQ(RegisterBrush(id, w, h, nullptr, BitmapOf(w, h, colour), -1, nullptr, a), kOk);
}

Frame TransitionTest::Window() {
    HeadlessBackend::Snapshot s = backend->Take();
    Frame f;
    f.width = s.width;
    f.height = s.height;
    for (uint32_t p : s.surface) f.pixels.push_back(p & 0xFFFFFF);
    return f;
}

std::vector<std::string> TransitionTest::Spelt(const std::string& effect, const std::string& speed,
                                               const std::string& parameter, Spell how) {
    log.keepAll = true;
    EXPECT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, " + effect + ", " + speed + ", " + parameter + ")\n"), kOk);
    std::vector<std::string> out;
    for (const Frame& f : Frames()) out.push_back(SpellFrame(f, how));
    return out;
}

long TransitionTest::CountFrames(const std::string& effect, const std::string& speed, const std::string& parameter) {
    log.keepAll = false;
    EXPECT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, " + effect + ", " + speed + ", " + parameter + ")\n"), kOk);
    // Reached even when the script fails, since EXPECT_EQ doesn't return, so later runs record all
    // their frames again.
    log.keepAll = true;
    return FrameCount();
}

std::string Rows(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) s += std::string(r) + "\n";
    return s;
}

std::string Filled(int w, int h, char c) {
    std::string s;
    for (int y = 0; y < h; ++y) s += std::string(static_cast<size_t>(w), c) + "\n";
    return s;
}

std::string SpellFrame(const Frame& f, Spell how) {
    std::string out;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // Pixel 0x100203 splits into tag 0x10, row 2 and column 3: at (3, 2) it spells 'o',
            // and ByColumn anywhere in row 2 spells 'd'. Each coordinate has one byte, so the
            // patterns hold up to 256 x 256, and the moving spellings stay within the alphabet for
            // 26 columns or rows.
            const uint32_t p = f.At(x, y), tag = p >> 16, py = p >> 8 & 0xFF, px = p & 0xFF;
            const bool old = tag == 0x10, fresh = tag == 0x20;
            char c = '?';
            if ((old || fresh) && px == static_cast<uint32_t>(x) && py == static_cast<uint32_t>(y) &&
                how == Spell::Place)
                c = old ? 'o' : 'n';
            else if ((old || fresh) && how == Spell::ByColumn && py == static_cast<uint32_t>(y))
                c = static_cast<char>((old ? 'a' : 'A') + px);
            else if ((old || fresh) && how == Spell::ByRow && px == static_cast<uint32_t>(x))
                c = static_cast<char>((old ? 'a' : 'A') + py);
            out += c;
        }
        out += '\n';
    }
    return out;
}

}  // namespace kal::test
