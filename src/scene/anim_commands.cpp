// Handlers of the anim commands.
#include "scene/anim_commands.h"

#include "commands/args.h"
#include "runtime/error_state.h"
#include "scene/anim.h"
#include "scene/anim_decoder.h"
#include "scene/anim_ops.h"

namespace kal {

namespace {

// A field of the options table at argument 3, pushed when present.
bool PushField(ScriptState* L, const char* name) {
    // On true the value stays on top of the stack and the caller must pop it; on false the nil is
    // already popped, so the stack is as before.
    PushString(L, name);
    GetTable(L, 3);
    if (TypeAt(L, -1) != kTypeNil) return true;
    Pop(L, 1);
    return false;
}

// Accepts a boolean or a number, where a nonzero integer means on; a missing field is off.
bool FieldFlag(ScriptState* L, const char* name) {
    if (!PushField(L, name)) return false;
    const bool on = TypeAt(L, -1) == kTypeBoolean ? IsTruthyAt(L, -1)
                                                  : NumberToInteger(CheckFieldNumber(L, -1, name)) != 0;
    Pop(L, 1);
    return on;
}

// A missing field gives the default passed in as value.
int32_t FieldInteger(ScriptState* L, const char* name, int32_t value) {
    if (!PushField(L, name)) return value;
    value = NumberToInteger(CheckFieldNumber(L, -1, name));
    Pop(L, 1);
    return value;
}

int PushFlag(ScriptState* L, bool on) {
    PushNumber(L, on ? 1 : 0);
    return 1;
}

}  // namespace

int CmdLoadAnim(ScriptState* L) {
    CheckArgs(L, 2, 3);
    const int32_t id = CheckInteger(L, 1);
    const char* file = CheckString(L, 2);
    int32_t colour = -1;
    bool fromDisk = false;
    if (ArgCount(L) == 3) {
        // The third argument is either an options table or the transparent colour itself; without
        // it there is no transparency and the anim is held in memory.
        if (TypeAt(L, 3) == kTypeTable) {
            colour = FieldInteger(L, "transparency", -1);
            fromDisk = FieldFlag(L, "fromdisk");
        } else {
            colour = CheckInteger(L, 3);
        }
    }
    return LoadAnimFile(id, file, colour, fromDisk);
}

int CmdPlayAnim(ScriptState* L) {
    CheckArgs(L, 1, 5);
    const int32_t id = CheckInteger(L, 1);
    const int32_t x = OptInteger(L, 2, 0), y = OptInteger(L, 3, 0);
    const int32_t delay = OptInteger(L, 4, 0), times = OptInteger(L, 5, 1);
    return PlayAnim(L, id, x, y, delay, times);
}

// The optional arguments are not in PlayAnim's order: here the delay is fifth, the colour sixth
// and the repeat count seventh.
int CmdPlayAnimDisk(ScriptState* L) {
    CheckArgs(L, 1, 7);
    const char* file = CheckString(L, 1);
    const int32_t x = OptInteger(L, 2, 0), y = OptInteger(L, 3, 0);
    if (ArgCount(L) >= 4) CheckNumber(L, 4);  // read and not used
    const int32_t delay = OptInteger(L, 5, 0), colour = OptInteger(L, 6, -1), times = OptInteger(L, 7, 1);
    return PlayAnimDisk(L, file, x, y, delay, colour, times);
}

int CmdFreeAnim(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return FreeAnimById(CheckInteger(L, 1));
}

int CmdScaleAnim(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t id = CheckInteger(L, 1);
    // The anim is looked up before the sizes are read, since percentages refer to its current
    // width and height, which an earlier ScaleAnim may have changed.
    const Anim* a = FindAnim(id);
    if (!a) return NotFoundError(kErrAnimNotFound, id);
    const int32_t w = CheckPercent(L, 2, a->width, true), h = CheckPercent(L, 3, a->height, true);
    return ScaleAnim(id, w, h, OptInteger(L, 4, 0) != 0);
}

int CmdCreateAnim(ScriptState* L) {
    CheckArgs(L, 5, 8);
    int32_t v[5];
    for (int i = 0; i < 5; ++i) v[i] = CheckInteger(L, i + 1);
    // Left out, perRow takes the fifth argument: a call with 1, 2, 32, 32, 8 passes 8 for it and 0
    // for x and y.
    const int32_t perRow = OptInteger(L, 6, v[4]);
    const int32_t x = OptInteger(L, 7, 0), y = OptInteger(L, 8, 0);
    return CreateAnimFromBrush(v[0], v[1], v[2], v[3], v[4], perRow, x, y);
}

int CmdCopyAnim(ScriptState* L) {
    CheckArgs(L, 2, 2);
    // Read into a local first, because C++ leaves the order in which a call's arguments are
    // evaluated open; this way argument 1 is checked before argument 2.
    const int32_t source = CheckInteger(L, 1);
    return CopyAnim(source, CheckInteger(L, 2));
}

int CmdGetAnimFrame(ScriptState* L) {
    CheckArgs(L, 3, 3);
    const int32_t brush = CheckInteger(L, 1);
    const int32_t frame = CheckInteger(L, 2);
    return BrushFromAnimFrame(brush, frame, CheckInteger(L, 3));
}

int CmdLoadAnimFrame(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t brush = CheckInteger(L, 1);
    const int32_t frame = CheckInteger(L, 2);
    const char* file = CheckString(L, 3);
    // The colour defaults to -1, which gives the brush no transparent colour.
    return BrushFromAnimFile(brush, frame, file, OptInteger(L, 4, -1));
}

int CmdIsAnim(ScriptState* L) {
    CheckArgs(L, 1, 1);
    // A file that cannot be opened gives 0, not an error.
    return PushFlag(L, IsAnimFile(CheckString(L, 1)));
}

}  // namespace kal
