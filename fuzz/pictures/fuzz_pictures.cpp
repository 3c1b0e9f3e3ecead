// Fuzz target of the brush and background-picture operations: the input is
// a sequence of operations, each an op byte followed by signed 16-bit
// numbers (big-endian), on brushes and pictures 1..4, with selections and
// double buffering in between. No display is open, so displaying and
// double buffering take their refusal paths while everything else runs.
#include <cstddef>
#include <cstdint>

#include "pictures/bgpic.h"
#include "pictures/bgpic_ops.h"
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "pictures/double_buffer.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/image_cache.h"

namespace {

using namespace kal;

// Interprets the input as a small program: the entry point calls Step until the bytes or the step
// limit run out, and each Step reads an op byte and the numbers that op needs. Brushes, pictures
// and the selected target live in global state, so a step works on what earlier steps left behind.
// Reads past the end give 0, so a last step that is cut short still runs, with id 1 for a missing
// id. The globals are emptied at the end so that the next input starts afresh.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool More() const { return pos < size; }
    uint8_t U8() { return pos < size ? data[pos++] : 0; }
    int32_t S16() {
        const int32_t hi = U8();
        return static_cast<int16_t>(hi << 8 | U8());
    }
    int32_t Id() { return 1 + U8() % 4; }
    // Sizes stay small so that one input runs quickly.
    int32_t Size() { return S16() % 80; }
};

void Step(Reader& r) {
    switch (r.U8() % 24) {
        case 0: { const int32_t id = r.Id(), w = r.Size(), h = r.Size(); CreateBrush(id, w, h, static_cast<uint32_t>(r.S16())); break; }
        // The values go into locals because declarators are evaluated left to right, while C++
        // leaves the order of call arguments open. Only the last number is read inside the call,
        // so the byte order stays fixed.
        case 1: { const int32_t id = r.Id(), x = r.S16(), y = r.S16(), w = r.Size(); CropBrush(id, x, y, w, r.Size()); break; }
        case 2: { const int32_t a = r.Id(); CopyBrush(a, r.Id()); break; }
        // A negative first number passes -1 and uses two bytes; otherwise a second number is read
        // and passed, which may itself be negative, so the step uses four.
        case 3: { const int32_t id = r.Id(); SetBrushTransparency(id, r.S16() < 0 ? -1 : r.S16()); break; }
        case 4: { const int32_t id = r.Id(), x = r.S16(); DisplayBrush(id, x, r.S16()); break; }
        case 5: {
            const int32_t id = r.Id(), sx = r.S16(), sy = r.S16(), x = r.S16(), y = r.S16(), w = r.Size();
            DisplayBrushPart(id, sx, sy, x, y, w, r.Size());
            break;
        }
        case 6: SelectBrushTarget(kRenderSelectBrush, r.Id()); break;
        case 7: SelectBrushTarget(kRenderSelectMask, r.Id()); break;
        case 8: SelectBrushTarget(kRenderSelectAlphaChannel, r.Id()); break;
        case 9: if (!Targets().doubleBufferActive) EndSelectTarget(); break;
        case 10: CurrentRenderTarget().maskMode = r.U8() % 3; break;
        case 11: CurrentRenderTarget().alphaIntensity = r.S16() % 257; break;
        case 12: DeleteBrushMask(r.Id()); break;
        case 13: DeleteBrushAlphaChannel(r.Id()); break;
        case 14: {
            const int32_t id = r.Id(), type = r.U8() % 3, w = r.Size(), h = r.Size();
            // Multiplying by 257 copies the low byte into the next one, so 0x12 becomes 0x1212.
            // The cast makes the product unsigned, so negative numbers wrap instead of
            // overflowing.
            CreateGradientBGPic(id, type, static_cast<uint32_t>(r.S16()) * 257u, static_cast<uint32_t>(r.S16()), w, h, r.S16());
            break;
        }
        case 15: { const int32_t id = r.Id(), b = r.Id(), w = r.Size(); CreateTexturedBGPic(id, b, w, r.Size()); break; }
        case 16: { const int32_t id = r.Id(), w = r.Size(); ScaleBGPic(id, w, r.Size(), r.U8() & 1); break; }
        case 17: { const int32_t b = r.Id(); BrushToBGPic(b, r.Id()); break; }
        case 18: { const int32_t p = r.Id(); BGPicToBrush(p, r.Id()); break; }
        case 19: {
            BGPicPartRequest q;
            q.id = r.Id();
            q.x = r.S16();
            q.y = r.S16();
            q.width = r.Size();
            q.height = r.Size();
            q.dx = r.S16();
            q.dy = r.S16();
            DisplayBGPicPart(q);
            break;
        }
        case 20: FreeBrushById(r.Id()); break;
        case 21: FreeBGPicById(r.Id()); break;
        case 22: { const int32_t id = r.Id(), type = r.U8() % 4; BrushFromObject(id, type, r.Id(), 1); break; }
        default:
            // Only op 23 gets here. Begin and end share one step so that no other operation runs
            // between them.
            BeginDoubleBuffer();
            Flip();
            EndDoubleBuffer();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r{data, size};
    for (int steps = 0; r.More() && steps < 200; ++steps) Step(r);
    // Ops 6 to 8 can leave a brush selected when the input ends, so the targets are reset before
    // the brushes are freed.
    ResetPictureTargets();
    FreeAllBrushes();
    FreeAllBGPics();
    ImageCacheClear();
    return 0;
}
