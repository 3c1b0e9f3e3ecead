/*
 * Prepares the player that the drawing tests run scripts on and reads back what those scripts
 * drew. SetUp opens the draw and graphics libraries on the state L once the base fixture is up,
 * and Draw then compiles and runs snippets there. The readers look straight at brushes, the
 * background picture and globals, so they show what earlier Draw calls left behind.
 */
#include "draw_fixture.h"

#include <algorithm>

#include "commands/library_list.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "draw/coverage.h"
#include "draw/draw_style.h"
#include "pictures/brush_registry.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "runtime/error_state.h"
#include "vm/state.h"

namespace kal {
extern const LibraryDescriptor kDrawLibrary;
extern const LibraryDescriptor kGraphicsLibrary;
}  // namespace kal

namespace kal::test {

void DrawTest::SetUp() {
    PictureTest::SetUp();
    ASSERT_EQ(kDrawLibrary.open(L, kDrawLibrary), kOk);
    ASSERT_EQ(kGraphicsLibrary.open(L, kGraphicsLibrary), kOk);
    SetTop(L, 0);
}

void DrawTest::TearDown() {
    // The style is kept outside L and would otherwise carry over into the next test.
    ResetDrawStyle();
    PictureTest::TearDown();
}

ErrorCode DrawTest::Draw(const std::string& script) { return RunSnippet(L, script, compiler::PlayerConstants()); }

std::vector<uint32_t> DrawTest::BrushPixels(int32_t id) {
    const Brush* b = FindBrush(id);
    return b ? Pixels(b->bitmap) : std::vector<uint32_t>{};
}

uint32_t DrawTest::BrushPixel(int32_t id, int x, int y) {
    const Brush* b = FindBrush(id);
    // The marker cannot be mistaken for a pixel, since real results are masked to 24 bits.
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return 0xDEADBEEF;
    return BitmapRow(*b->bitmap, y)[x] & 0xFFFFFF;
}

std::vector<int> DrawTest::DrawnBox(int32_t id, uint32_t colour) {
    const Brush* b = FindBrush(id);
    if (!b) return {};
    // Starts inside out, so the first differing pixel sets all four sides; x1 stays at -1 when
    // none differs.
    int x0 = b->width, y0 = b->height, x1 = -1, y1 = -1;
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x)
            if ((BitmapRow(*b->bitmap, y)[x] & 0xFFFFFF) != colour) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

double DrawTest::Global(const char* name) {
    GetGlobal(L, name);
    const double v = ToNumberAt(L, -1);
    // Leaves the stack as deep as it was before the call.
    Pop(L, 1);
    return v;
}

uint32_t DrawTest::BackgroundPixel(int x, int y) {
    const Bitmap* bg = DisplayBackground();
    if (!bg || x < 0 || y < 0 || x >= bg->width || y >= bg->height) return 0xDEADBEEF;
    return BitmapRow(*bg, y)[x] & 0xFFFFFF;
}

}  // namespace kal::test
