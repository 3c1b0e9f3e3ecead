// Handlers of the brush transformations: arguments, the modify check, the
// picture operation, and the brush's new size.
#include <cmath>
#include <vector>

#include "commands/args.h"
#include "pictures/brush_commands.h"
#include "pictures/brush_registry.h"
#include "imaging/transform/brush_transform.h"
#include "imaging/transform/fit_size.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// The modify check of the brush in argument 1.
ErrorCode Modifiable(ScriptState* L, Brush** brush) { return CheckBrushModify(CheckInteger(L, 1), brush); }

// Copies only the pointers, so an operation works on the brush's own records; Finish must store
// back whichever ones it replaced.
BrushPicture PictureOf(const Brush& b) { return {b.bitmap, b.mask, b.alpha}; }

// Stores the records an operation may have replaced.
ErrorCode Finish(Brush* b, const BrushPicture& p, ErrorCode e) {
    // On failure the brush keeps its old pointers, so a failing operation has to leave those
    // records allocated.
    if (e) return e;
    b->bitmap = p.bitmap;
    b->mask = p.mask;
    b->alpha = p.alpha;
    // Without a bitmap, as in a brush still waiting with preloaded pixels, the stored size stays.
    if (p.bitmap) {
        b->width = p.bitmap->width;
        b->height = p.bitmap->height;
    }
    return kOk;
}

// Keeps the low 24 bits, so -1 becomes 0xFFFFFF.
uint32_t Colour(ScriptState* L, int n) { return static_cast<uint32_t>(CheckInteger(L, n)) & 0xFFFFFF; }

// A level given as a number or a percentage of 255 (clamped later).
int32_t Level(ScriptState* L, int n) { return CheckPercent(L, n, 255, true); }

}  // namespace

int CmdScaleBrush(ScriptState* L) {
    CheckArgs(L, 3, 4);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    // Needs the brush already found, since percentages refer to its present size: 50% on a brush
    // 320 wide asks for 160.
    const int32_t w = CheckPercent(L, 2, b->width, true), h = CheckPercent(L, 3, b->height, true);
    const bool smooth = OptInteger(L, 4, 0) != 0;
    int32_t fw = 0, fh = 0;
    // The fitted size serves only the limit test; ApplyScaleBrush receives w and h as they were
    // given.
    if (ErrorCode e = FitSize(b->width, b->height, w, h, &fw, &fh)) return e;
    if (!FitsPictureLimit(fw, fh)) return kErrOutOfMemory;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyScaleBrush(p, w, h, smooth));
}

int CmdRotateBrush(ScriptState* L) {
    CheckArgs(L, 2, 5);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    const double angle = CheckNumber(L, 2);
    const double sx = OptNumber(L, 3, 1), sy = OptNumber(L, 4, 1);
    const bool smooth = OptInteger(L, 5, 0) != 0;
    // The turned picture is at most as wide and high as the scaled one's
    // width plus height.
    const double extent = std::fabs(sx) * b->width + std::fabs(sy) * b->height + 2;
    // For a 300 x 200 brush with sx 2 and sy 1 the extent is 600 + 200 + 2 = 802, tested as 802 x
    // 802. The bound holds for every angle, so a large picture can be refused although its actual
    // turned size would fit. Infinite or NaN extents skip the test and go on to ApplyRotateBrush.
    if (std::isfinite(extent) && !FitsPictureLimit(extent, extent)) return kErrOutOfMemory;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyRotateBrush(p, angle, sx, sy, smooth));
}

int CmdTintBrush(ScriptState* L) {
    CheckArgs(L, 3, 3);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    const uint32_t colour = Colour(L, 2);
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyTintBrush(p, colour, Level(L, 3)));
}

int CmdBrushToGray(ScriptState* L) {
    CheckArgs(L, 1, 1);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyBrushToGray(p));
}

int CmdInvertBrush(ScriptState* L) {
    CheckArgs(L, 1, 1);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyInvertBrush(p));
}

int CmdFlipBrush(ScriptState* L) {
    CheckArgs(L, 2, 2);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    const bool horizontal = CheckInteger(L, 2) != 0;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyFlipBrush(p, horizontal));
}

int CmdMixBrush(ScriptState* L) {
    CheckArgs(L, 3, 3);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    const int32_t sourceId = CheckInteger(L, 2);
    // The source is only looked up, without the modify check, so the selected brush can serve as
    // source and its layers are not detached.
    const Brush* source = FindBrush(sourceId);
    if (!source) return NotFoundError(kErrBrushNotFound, sourceId);
    const int32_t level = Level(L, 3);
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyMixBrush(p, PictureOf(*source), level));
}

// Reads the whole table before touching the brush, so a malformed table ends the command with no
// layer detached.
int CmdReplaceColors(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t id = CheckInteger(L, 1);
    CheckTable(L, 2);
    std::vector<ColourPair> pairs;
    // The table is read from index 0 in pairs, old colour at i and new colour at i + 1, until a
    // nil or -1 stands in an old colour's place. With [0] = 0xFF0000, [1] = 0x00FF00 and [2] = -1
    // the result is one pair, red to green.
    for (int i = 0;; i += 2) {
        RawGetIndex(L, 2, i);
        if (TypeAt(L, -1) == kTypeNil) break;
        const int32_t from = NumberToInteger(CheckFieldNumber(L, -1, "colortable"));
        Pop(L, 1);
        // Tested before the masking below, which would turn the end mark -1 into white, 0xFFFFFF.
        if (from == -1) break;
        RawGetIndex(L, 2, i + 1);
        if (TypeAt(L, -1) == kTypeNil) return kErrWrongUsage;  // an old colour without a new one
        const int32_t to = NumberToInteger(CheckFieldNumber(L, -1, "colortable"));
        Pop(L, 1);
        pairs.push_back({static_cast<uint32_t>(from) & 0xFFFFFF, static_cast<uint32_t>(to) & 0xFFFFFF});
    }
    // An empty list succeeds without looking at the brush, so even an unknown id gives no error
    // here.
    if (pairs.empty()) return 0;
    Brush* b = nullptr;
    if (ErrorCode e = CheckBrushModify(id, &b)) return e;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyReplaceColors(p, pairs));
}

int CmdFloodFill(ScriptState* L) {
    CheckArgs(L, 5, 5);
    Brush* b = nullptr;
    if (ErrorCode e = Modifiable(L, &b)) return e;
    const int32_t x = CheckInteger(L, 2), y = CheckInteger(L, 3);
    const uint32_t border = Colour(L, 4), fill = Colour(L, 5);
    BrushPicture p = PictureOf(*b);
    // The start point is handed on as given; a point outside the picture is left to
    // ApplyFloodFill.
    return Finish(b, p, ApplyFloodFill(p, x, y, border, fill));
}

int CmdInvertMask(ScriptState* L) {
    CheckArgs(L, 1, 1);
    Brush* b = nullptr;
    // Also detaches the layers showing the brush, so they keep the picture with its old mask.
    if (ErrorCode e = Modifiable(L, &b)) return e;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyInvertMask(p));
}

int CmdInvertAlphaChannel(ScriptState* L) {
    CheckArgs(L, 1, 1);
    Brush* b = nullptr;
    // Refusing the selected brush matters here: selected for alpha drawing, its channel is also
    // held as a raw pointer in the render target, which would go stale if the operation replaced
    // the channel.
    if (ErrorCode e = Modifiable(L, &b)) return e;
    BrushPicture p = PictureOf(*b);
    return Finish(b, p, ApplyInvertAlphaChannel(p));
}

}  // namespace kal
