/*
 * Starts a player without a real window, opens the brush and background picture libraries on it
 * and then opens the display, so that a test can run script text and look at the resulting frame.
 * Scripts are compiled against a fixed table of constants and run on the script state L that the
 * player start provides. The display settings are members read during SetUp, so a change made in a
 * test body comes too late to affect the window.
 */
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

// The table is built at the first call and then shared by later snippets. A name missing here is
// unknown to the resolver, so a test that uses a new #CONSTANT has to add it.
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

}  // namespace

void PictureTest::SetUp() {
    StartHeadlessPlayer({displayWidth, displayHeight, displayColour, borderless}, this);
    // A fatal assertion leaves just the function it stands in, so a failed start has to be asked
    // for here before L is used.
    if (HasFatalFailure()) return;
    ASSERT_EQ(kBrushLibrary.open(L, kBrushLibrary), kOk);
    ASSERT_EQ(kBGPicLibrary.open(L, kBGPicLibrary), kOk);
    OpenHeadlessDisplay(this);
}

void PictureTest::TearDown() { StopHeadlessPlayer(this); }

ErrorCode PictureTest::Run(const std::string& script) { return RunSnippet(L, script, Constants()); }

ErrorCode PictureTest::OnScriptThread(const std::function<ErrorCode(ScriptState*)>& fn) {
    return RunScriptWith(L, fn);
}

uint32_t PictureTest::FramePixel(int x, int y) {
    HeadlessBackend::Snapshot s = Frame();
    // The marker has a non-zero top byte, while real results are masked to 24 bits, so a point
    // outside the frame can't pass for a colour.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xDEADBEEF;
    return s.surface[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF;
}

std::string PictureTest::Fixture(const std::string& name) {
    return std::string(KAL_SOURCE_DIR) + "/tests/imaging/fixtures/" + name;
}

}  // namespace kal::test
