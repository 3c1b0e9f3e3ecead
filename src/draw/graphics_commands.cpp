/*
 * Reads and checks script arguments for colour arithmetic, pointer control, frame limiting,
 * snapshots, clip regions and attribute queries, then hands the values to the routines that do the
 * work. Queries push one number through Push and return 1, the count of results. Commands without
 * a result return 0, and failures come back as an error code in the same return value. Argument
 * counts are checked first, before a handler reads an argument.
 */
#include "draw/graphics_commands.h"

#include <algorithm>

#include "commands/args.h"
#include "commands/object_attributes.h"
#include "draw/clip_regions.h"
#include "draw/colours.h"
#include "runtime/error_codes.h"
#include "draw/snapshot.h"
#include "imaging/picture_file.h"
#include "imaging/position.h"
#include "display/display.h"
#include "platform/timing.h"

namespace kal {

namespace {

// The cast keeps the bit pattern, so a script's -1 becomes 0xFFFFFFFF, with the top byte intact.
uint32_t ColourArg(ScriptState* L, int n) { return static_cast<uint32_t>(CheckInteger(L, n)); }

int Push(ScriptState* L, double value) {
    PushNumber(L, value);
    return 1;
}

// Display attribute codes of the pointer's size (display/display.h).
constexpr int kAttrCursorWidth = 23, kAttrCursorHeight = 24;
// GetPen: pictures never have a palette.
constexpr double kNoPen = 4294967295.0;

}  // namespace

int CmdRed(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return Push(L, RedOf(ColourArg(L, 1)));
}

int CmdGreen(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return Push(L, GreenOf(ColourArg(L, 1)));
}

int CmdBlue(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return Push(L, BlueOf(ColourArg(L, 1)));
}

int CmdRGB(ScriptState* L) {
    CheckArgs(L, 3, 3);
    return Push(L, ComposeRGB(CheckInteger(L, 1), CheckInteger(L, 2), CheckInteger(L, 3)));
}

int CmdARGB(ScriptState* L) {
    CheckArgs(L, 2, 2);
    return Push(L, ComposeARGB(ColourArg(L, 1), ColourArg(L, 2)));
}

int CmdMixRGB(ScriptState* L) {
    CheckArgs(L, 3, 3);
    const uint32_t a = ColourArg(L, 1), b = ColourArg(L, 2);
    const int32_t level = CheckPercent(L, 3, 255, false);
    // Both ends of the range are allowed; other levels are refused before they can reach
    // MixColours.
    if (level < 0 || level > 255) return kErrWrongUsage;
    return Push(L, MixColours(a, b, level));
}

int CmdGetRealColor(ScriptState* L) {
    CheckArgs(L, 1, 1);
    // The display always stores 32 bits: every colour stays as it is.
    return Push(L, ColourArg(L, 1));
}

int CmdGetPen(ScriptState* L) {
    CheckArgs(L, 1, 1);
    // Read for its check alone: the result is the same for every argument.
    CheckInteger(L, 1);
    return Push(L, kNoPen);
}

int CmdShowPointer(ScriptState* L) {
    CheckArgs(L, 0, 1);
    // The optional argument must be an integer when given, but its value has no effect.
    if (ArgCount(L) == 1) CheckInteger(L, 1);
    ShowSystemPointer(true);
    return 0;
}

int CmdHidePointer(ScriptState* L) {
    CheckArgs(L, 0, 0);
    ShowSystemPointer(false);
    return 0;
}

int CmdSetPointer(ScriptState* L) {
    CheckArgs(L, 1, 3);
    CheckString(L, 1);
    return kErrNotSupported;
}

int CmdMovePointer(ScriptState* L) {
    CheckArgs(L, 2, 2);
    // The pointer's own width and height go into the resolution, where DrawLine passes 1 for a
    // bare point.
    const int32_t x = ResolveX(CheckInteger(L, 1), DisplayAttribute(kAttrCursorWidth), 0);
    const int32_t y = ResolveY(CheckInteger(L, 2), DisplayAttribute(kAttrCursorHeight), 0);
    MoveSystemPointer(x, y);
    return 0;
}

int CmdVWait(ScriptState* L) {
    CheckArgs(L, 0, 0);
    LimitFrame();
    return 0;
}

int CmdSetFPSLimit(ScriptState* L) {
    CheckArgs(L, 1, 1);
    // Negative limits are stored as 0.
    SetFrameLimit(std::max(0, CheckInteger(L, 1)));
    return 0;
}

int CmdGetFPSLimit(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return Push(L, FrameLimit());
}

int CmdIsPicture(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return Push(L, DetectPictureType(CheckString(L, 1)) != kPicTypeNone ? 1 : 0);
}

int CmdSaveSnapshot(ScriptState* L) {
    CheckArgs(L, 1, 3);
    const char* file = CheckString(L, 1);
    const int32_t kind = OptInteger(L, 2, static_cast<int32_t>(SnapshotKind::Window));
    const int32_t format = OptInteger(L, 3, kImgFmtBmp);
    return SaveSnapshot(file, kind, format);
}

int CmdCreateClipRegion(ScriptState* L) {
    CheckArgs(L, 2, 6);
    ClipRegionRequest r;
    r.id = CheckInteger(L, 1);
    r.type = CheckInteger(L, 2);
    // A shape region has its brush as third argument, which moves the position to arguments 4 and
    // 5. Other types have the position at 3 and 4 and the size at 5 and 6. Omitted values become
    // 0.
    if (r.type == kClipRegionShape) {
        r.brush = CheckInteger(L, 3);
        r.x = OptInteger(L, 4, 0), r.y = OptInteger(L, 5, 0);
    } else {
        r.x = OptInteger(L, 3, 0), r.y = OptInteger(L, 4, 0);
        r.width = OptInteger(L, 5, 0), r.height = OptInteger(L, 6, 0);
    }
    return CreateClipRegion(r);
}

int CmdSetClipRegion(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return SetClipRegion(CheckInteger(L, 1));
}

int CmdFreeClipRegion(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return FreeClipRegion(CheckInteger(L, 1));
}

int CmdGetAttribute(ScriptState* L) {
    CheckArgs(L, 3, 3);
    const int32_t type = CheckInteger(L, 1);
    const int32_t attribute = CheckInteger(L, 3);
    // The second argument is not read here; its stack index 2 is passed on, so the query itself
    // reads the object's id.
    return QueryObjectAttribute(L, type, 2, attribute);
}

}  // namespace kal
