// Handlers of the drawing-target and double-buffering commands of the
// brush library.
#include "commands/args.h"
#include "pictures/brush_commands.h"
#include "pictures/double_buffer.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_select.h"

namespace kal {

// The three select handlers differ only in the render state they pass; SelectBrushTarget does the
// lookup and the switch.
int CmdSelectBrush(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return SelectBrushTarget(kRenderSelectBrush, CheckInteger(L, 1));
}

int CmdSelectMask(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return SelectBrushTarget(kRenderSelectMask, CheckInteger(L, 1));
}

int CmdSelectAlphaChannel(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return SelectBrushTarget(kRenderSelectAlphaChannel, CheckInteger(L, 1));
}

int CmdSetMaskMode(ScriptState* L) {
    CheckArgs(L, 1, 1);
    CurrentRenderTarget().maskMode = CheckInteger(L, 1);
    return 0;
}

int CmdSetAlphaIntensity(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const int32_t level = CheckPercent(L, 1, 255, false);
    // Both ends are allowed; a level of 256 is refused and the previous intensity stays.
    if (level < kVanillaCopy || level > 255) return kErrWrongUsage;
    CurrentRenderTarget().alphaIntensity = level;
    return 0;
}

int CmdBeginDoubleBuffer(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return BeginDoubleBuffer();
}

int CmdEndDoubleBuffer(ScriptState* L) {
    CheckArgs(L, 0, 0);
    // Works only while the back buffer is the target: a brush selected on top suspends double
    // buffering, and this then returns kErrNotDoubleBuffering until that selection ends.
    return EndDoubleBuffer();
}

int CmdFlip(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return Flip();
}

}  // namespace kal
