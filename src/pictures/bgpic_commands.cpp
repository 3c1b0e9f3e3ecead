/*
 * Turns script arguments into calls of the picture functions. Each handler checks the argument
 * count first, then reads and converts the values and returns the resulting error code, kOk on
 * success. Most rules about pictures live in the called functions; decided here are the defaults
 * for omitted arguments, the percentage base for scaling, the early release when loading and the
 * double buffer check when a selection ends.
 */
#include "pictures/bgpic_commands.h"

#include "commands/args.h"
#include "pictures/bgpic.h"
#include "pictures/bgpic_ops.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"

namespace kal {

namespace {

// Sizes that default to the target picture's.
void TargetSize(int32_t* w, int32_t* h) {
    // Without a target both sizes become 0, which the create functions reject as not positive
    // unless the script passes its own.
    const BGPic* t = TargetPicture();
    *w = t ? t->width : 0;
    *h = t ? t->height : 0;
}

// CheckInteger keeps the low 32 bits, so a colour with its top bit set comes back negative and the
// callers' cast to uint32_t restores the same bits.
int32_t Colour(ScriptState* L, int n) { return CheckInteger(L, n); }

}  // namespace

int CmdLoadBGPic(ScriptState* L) {
    CheckArgs(L, 2, 4);
    const int32_t id = CheckInteger(L, 1);
    const char* file = CheckString(L, 2);
    const int32_t colour = OptInteger(L, 3, -1);
    if (id == kReservedBGPicId) return kErrWrongUsage;  // "Wrong usage/parameters for this command!..."
    // The old picture goes before the palette is read, so LoadBGPicFile normally finds the number
    // already free.
    if (FindBGPic(id))
        if (ErrorCode e = FreeBGPicById(id)) return e;
    if (ArgCount(L) >= 4) {
        // A palette: up to 256 numbers at indices 0..255, read and not used.
        CheckTable(L, 4);
        for (int i = 0; i < 256; ++i) {
            RawGetIndex(L, 4, i);
            // Missing entries are allowed, so a palette with fewer than 256 colours passes; other
            // values go through the number check.
            if (TypeAt(L, -1) != kTypeNil) CheckFieldNumber(L, -1, "palette");
            // Each round pushes one value and must pop it, or the script stack would grow by 256
            // entries.
            Pop(L, 1);
        }
    }
    return LoadBGPicFile(id, file, colour);
}

int CmdCreateBGPic(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t id = CheckInteger(L, 1);
    const int32_t w = CheckInteger(L, 2), h = CheckInteger(L, 3);
    const uint32_t colour = static_cast<uint32_t>(OptInteger(L, 4, 0));
    return CreatePlainBGPic(id, w, h, colour);
}

int CmdCreateGradientBGPic(ScriptState* L) {
    CheckArgs(L, 4, 7);
    const int32_t id = CheckInteger(L, 1);
    const int32_t type = CheckInteger(L, 2);
    const uint32_t start = static_cast<uint32_t>(Colour(L, 3));
    const uint32_t end = static_cast<uint32_t>(Colour(L, 4));
    int32_t w = 0, h = 0;
    TargetSize(&w, &h);
    // The target's size is passed as the default, so width and height can be omitted
    // independently.
    w = OptInteger(L, 5, w);
    h = OptInteger(L, 6, h);
    const int32_t angle = OptInteger(L, 7, 0);
    return CreateGradientBGPic(id, type, start, end, w, h, angle);
}

int CmdCreateTexturedBGPic(ScriptState* L) {
    CheckArgs(L, 2, 4);
    const int32_t id = CheckInteger(L, 1);
    const int32_t brush = CheckInteger(L, 2);
    int32_t w = 0, h = 0;
    TargetSize(&w, &h);
    w = OptInteger(L, 3, w);
    h = OptInteger(L, 4, h);
    return CreateTexturedBGPic(id, brush, w, h);
}

int CmdFreeBGPic(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return FreeBGPicById(CheckInteger(L, 1));
}

int CmdDisplayBGPic(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return ShowBGPic(CheckInteger(L, 1));
}

int CmdDisplayBGPicPart(ScriptState* L) {
    CheckArgs(L, 5, 8);
    BGPicPartRequest r;
    r.id = CheckInteger(L, 1);
    r.x = CheckInteger(L, 2);
    r.y = CheckInteger(L, 3);
    r.width = CheckInteger(L, 4);
    r.height = CheckInteger(L, 5);
    // The default is the raw x argument, not yet resolved; DisplayBGPicPart resolves source and
    // destination separately.
    r.dx = OptInteger(L, 6, r.x);
    r.dy = OptInteger(L, 7, r.y);
    r.withLayers = OptInteger(L, 8, 0) != 0;
    return DisplayBGPicPart(r);
}

int CmdScaleBGPic(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t id = CheckInteger(L, 1);
    // Looked up only as the base for percentages: 50% of a 640 pixel width gives 320. A missing
    // picture uses 0 here and is reported by ScaleBGPic.
    const BGPic* p = FindBGPic(id);
    const int32_t w = CheckPercent(L, 2, p ? p->width : 0, true);
    const int32_t h = CheckPercent(L, 3, p ? p->height : 0, true);
    const bool smooth = OptInteger(L, 4, 0) != 0;
    return ScaleBGPic(id, w, h, smooth);
}

int CmdBrushToBGPic(ScriptState* L) {
    CheckArgs(L, 2, 2);
    // Read into a local first because C++ leaves the evaluation order of call arguments open; this
    // way argument 1 is checked before argument 2.
    const int32_t brush = CheckInteger(L, 1);
    return BrushToBGPic(brush, CheckInteger(L, 2));
}

int CmdBGPicToBrush(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t bgpic = CheckInteger(L, 1);
    return BGPicToBrush(bgpic, CheckInteger(L, 2));
}

int CmdSelectBGPic(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return SelectBGPicTarget(CheckInteger(L, 1));
}

int CmdEndSelect(ScriptState* L) {
    CheckArgs(L, 0, 0);
    // While double buffering is active the target belongs to it, so EndSelect is refused rather
    // than ending it.
    if (Targets().doubleBufferActive) return kErrWrongUsage;
    EndSelectTarget();
    return kOk;
}

}  // namespace kal
