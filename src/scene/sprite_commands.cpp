// Handlers of the sprite commands.
#include "scene/sprite_commands.h"

#include <string>

#include "commands/args.h"
#include "runtime/error_state.h"
#include "scene/sprite.h"
#include "scene/sprite_ops.h"

namespace kal {

namespace {

// A field of LoadSprite's options table (argument 3), pushed when present.
bool PushField(ScriptState* L, const char* name) {
    // On true the value stays on top of the stack and the caller must pop it; on false the nil is
    // already popped, so the stack is as it was before.
    PushString(L, name);
    GetTable(L, 3);
    if (TypeAt(L, -1) != kTypeNil) return true;
    Pop(L, 1);
    return false;
}

// An absent field gives the passed default; a present one must pass the number check, which gets
// the field's name.
int32_t FieldInteger(ScriptState* L, const char* name, int32_t value) {
    if (!PushField(L, name)) return value;
    value = NumberToInteger(CheckFieldNumber(L, -1, name));
    Pop(L, 1);
    return value;
}

// False means the field is absent and value is unchanged, so a caller can tell a missing field
// from an empty string.
bool FieldString(ScriptState* L, const char* name, std::string* value) {
    if (!PushField(L, name)) return false;
    size_t length = 0;
    const char* text = CheckFieldString(L, -1, &length, name);
    // Copied by length while the script's string is still on the stack, because the pointer should
    // not be relied on after the pop.
    value->assign(text, length);
    Pop(L, 1);
    return true;
}

void ReadLoadOptions(ScriptState* L, LoadSpriteOptions* o) {
    // The default is the option's own current value, so an absent field changes nothing.
    o->transparency = FieldInteger(L, "transparency", o->transparency);
    if (PushField(L, "loadalpha")) {
        // Accepts a boolean as it is, or a number where anything but 0 means true.
        o->loadAlpha = TypeAt(L, -1) == kTypeBoolean ? IsTruthyAt(L, -1)
                                                    : NumberToInteger(CheckFieldNumber(L, -1, "loadalpha")) != 0;
        Pop(L, 1);
    }
    o->grid.x = FieldInteger(L, "x", 0);
    o->grid.y = FieldInteger(L, "y", 0);
    o->grid.width = FieldInteger(L, "width", 0);
    o->grid.height = FieldInteger(L, "height", 0);
    o->grid.frames = FieldInteger(L, "frames", 1);
    // Must come after frames is read, since that is its default: frames = 6 without fpr gives 6
    // per row, a single row.
    o->grid.perRow = FieldInteger(L, "fpr", o->grid.frames);
    o->cacheAlpha = FieldInteger(L, "cachealpha", 0);
    o->hasCache = FieldString(L, "cache", &o->cache);
    o->hasCachedLoad = FieldString(L, "cachedload", &o->cachedLoad);
}

// An optional on/off argument: omitted or 0 is false, any other number is true.
bool Flag(ScriptState* L, int n) { return OptInteger(L, n, 0) != 0; }

}  // namespace

int CmdCreateSprite(ScriptState* L) {
    CheckArgs(L, 3, 9);
    const int32_t id = CheckInteger(L, 1);
    const int32_t type = CheckInteger(L, 2);
    const int32_t source = CheckInteger(L, 3);
    FrameGrid grid;
    grid.width = OptInteger(L, 4, 0);
    grid.height = OptInteger(L, 5, 0);
    grid.frames = OptInteger(L, 6, 0);
    // Defaults to the frame count just read, which puts all frames in one row.
    grid.perRow = OptInteger(L, 7, grid.frames);
    grid.x = OptInteger(L, 8, 0);
    grid.y = OptInteger(L, 9, 0);
    // The argument count goes along because the grid alone cannot show whether a 0 was given or
    // the argument was left out.
    return CreateSprite(id, type, source, ArgCount(L), grid);
}

int CmdLoadSprite(ScriptState* L) {
    CheckArgs(L, 2, 10);
    const int32_t id = CheckInteger(L, 1);
    const char* file = CheckString(L, 2);
    LoadSpriteOptions o;
    // Argument 3 is either an options table or a plain transparency number; without it the
    // defaults of LoadSpriteOptions stand.
    if (ArgCount(L) >= 3) {
        if (TypeAt(L, 3) == kTypeTable) ReadLoadOptions(L, &o);
        else o.transparency = CheckInteger(L, 3);
    }
    return LoadSpriteFile(id, file, o);
}

int CmdDisplaySprite(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t id = CheckInteger(L, 1);
    const int32_t x = CheckInteger(L, 2), y = CheckInteger(L, 3);
    return DisplaySpriteAt(id, x, y, OptInteger(L, 4, 0));
}

int CmdRemoveSprite(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return RemoveSprite(CheckInteger(L, 1));
}

int CmdRemoveSprites(ScriptState* L) {
    CheckArgs(L, 0, 1);
    return RemoveSprites(Flag(L, 1));
}

int CmdFreeSprite(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return FreeSpriteObject(CheckInteger(L, 1));
}

int CmdScaleSprite(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t id = CheckInteger(L, 1);
    // The sprite is looked up before the sizes are read, because its present width and height are
    // passed to the percent checks.
    const Sprite* s = FindSprite(id);
    if (!s) return NotFoundError(kErrSpriteNotFound, id);
    const int32_t w = CheckPercent(L, 2, s->Width(), true), h = CheckPercent(L, 3, s->Height(), true);
    return ScaleSprite(id, w, h, Flag(L, 4));
}

int CmdCopySprite(ScriptState* L) {
    CheckArgs(L, 2, 2);
    // The source is argument 1 and is read into a variable first, so the arguments are checked in
    // their script order.
    const int32_t source = CheckInteger(L, 1);
    return CopySprite(source, CheckInteger(L, 2));
}

int CmdFlipSprite(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t id = CheckInteger(L, 1);
    // Any value but 0 selects the true case of the flip.
    return FlipSprite(id, CheckInteger(L, 2) != 0);
}

}  // namespace kal
