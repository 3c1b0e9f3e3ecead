// The shared scratch buffer of shaped clipping.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/draw_brush.h"
#include "runtime/memory.h"

namespace kal {

namespace {
// Null exactly when g_capacity is 0; the functions below change both together.
uint8_t* g_scratch = nullptr;
size_t g_capacity = 0;
}  // namespace

bool CreateClipScratch() {
    if (g_scratch) return true;
    g_scratch = static_cast<uint8_t*>(AllocRaw(kClipScratchInitialSize));
    g_capacity = g_scratch ? kClipScratchInitialSize : 0;
    return g_scratch != nullptr;
}

// The new block is obtained before the old one is freed, so a failed request leaves the old
// scratch usable. Growing does not carry the contents over and invalidates pointers handed out
// earlier.
uint8_t* ClipScratchFor(size_t n) {
    if (n <= g_capacity && g_scratch) return g_scratch;
    const size_t want = std::max(n, kClipScratchInitialSize);
    auto* grown = static_cast<uint8_t*>(AllocRaw(want));
    if (!grown) return nullptr;
    FreeMem(g_scratch);
    g_scratch = grown;
    g_capacity = want;
    return g_scratch;
}

size_t ClipScratchCapacity() { return g_capacity; }

void FreeClipScratch() {
    FreeMem(g_scratch);
    g_scratch = nullptr;
    g_capacity = 0;
}

}  // namespace kal
