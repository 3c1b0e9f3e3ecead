// Handlers of the brush object commands.
#include "pictures/brush_commands.h"

#include "commands/args.h"
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"

namespace kal {

namespace {

constexpr int32_t kTypeLayer = 22;  // the object type LAYER

// A field of LoadBrush's options table, pushed when present (not nil).
bool PushField(ScriptState* L, const char* name) {
    // GetTable swaps the pushed key for the value found in argument 3, so the options table has to
    // be the third argument. A nil result is popped here, so a false return leaves the stack as it
    // was, while a true return obliges the caller to pop the value.
    PushString(L, name);
    GetTable(L, 3);
    if (TypeAt(L, -1) != kTypeNil) return true;
    Pop(L, 1);
    return false;
}

// The caller passes the option's current value as value, and it comes back unchanged when the
// field is absent. A table without "transparency" therefore keeps the default of -1.
int32_t FieldInteger(ScriptState* L, const char* name, int32_t value) {
    if (!PushField(L, name)) return value;
    value = NumberToInteger(CheckFieldNumber(L, -1, name));
    Pop(L, 1);
    return value;
}

// Returns whether the field was present and leaves *value alone when it was not. The text is
// copied before the Pop, while the script value that holds it is still on the stack.
bool FieldString(ScriptState* L, const char* name, std::string* value) {
    if (!PushField(L, name)) return false;
    size_t length = 0;
    const char* text = CheckFieldString(L, -1, &length, name);
    value->assign(text, length);
    Pop(L, 1);
    return true;
}

// The source object of GetBrushLink and ConvertToBrush. A layer may also be
// given by its name, which the layers library resolves.
int32_t SourceArg(ScriptState* L, int n, int32_t type) {
    if (type == kTypeLayer) return ResolveLayerArg(L, n);
    return CheckInteger(L, n);
}

void ReadLoadOptions(ScriptState* L, LoadBrushOptions* o) {
    o->transparency = FieldInteger(L, "transparency", o->transparency);
    if (PushField(L, "loadalpha")) {
        // Accepts a boolean or a number. True becomes 1, the value for which LoadBrushFile also
        // clears cacheAlpha; another nonzero number such as 2 still loads the alpha channel but
        // leaves cacheAlpha as given.
        o->loadAlpha = TypeAt(L, -1) == kTypeBoolean ? (IsTruthyAt(L, -1) ? 1 : 0)
                                                    : NumberToInteger(CheckFieldNumber(L, -1, "loadalpha"));
        Pop(L, 1);
    }
    o->globalAlpha = FieldInteger(L, "globalalpha", o->globalAlpha);
    o->x = FieldInteger(L, "x", o->x);
    o->y = FieldInteger(L, "y", o->y);
    o->width = FieldInteger(L, "width", o->width);
    o->height = FieldInteger(L, "height", o->height);
    o->cacheAlpha = FieldInteger(L, "cachealpha", o->cacheAlpha);
    // Presence is kept apart from the text, because ReadPicture decides by the two flags and not
    // by whether a name is empty.
    o->hasCache = FieldString(L, "cache", &o->cache);
    o->hasCachedLoad = FieldString(L, "cachedload", &o->cachedLoad);
}

}  // namespace

int CmdCreateBrush(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t id = CheckInteger(L, 1);
    const int32_t w = CheckInteger(L, 2), h = CheckInteger(L, 3);
    // An omitted colour is 0. The cast keeps the bit pattern, and CreateBrush later drops
    // everything above the low 24 bits.
    return CreateBrush(id, w, h, static_cast<uint32_t>(OptInteger(L, 4, 0)));
}

int CmdLoadBrush(ScriptState* L) {
    CheckArgs(L, 2, 5);
    const int32_t id = CheckInteger(L, 1);
    const char* file = CheckString(L, 2);
    LoadBrushOptions o;
    const int n = ArgCount(L);
    // Argument 3 is either an options table or the transparent colour. The table form is
    // recognised only when it is the last argument.
    if (n == 3 && TypeAt(L, 3) == kTypeTable) {
        ReadLoadOptions(L, &o);
    } else if (n == 3 || n == 5) {
        o.transparency = CheckInteger(L, 3);
        if (n == 5) {
            // Arguments 4 and 5 must be numbers, but their values are not used; only argument 3
            // reaches the options.
            CheckNumber(L, 4);
            CheckNumber(L, 5);
        }
    }
    return LoadBrushFile(id, file, o);
}

int CmdFreeBrush(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return FreeBrushById(CheckInteger(L, 1));
}

int CmdCopyBrush(ScriptState* L) {
    CheckArgs(L, 2, 2);
    // Read into a local first because C++ does not fix the order in which call arguments are
    // evaluated. This way a bad argument 1 is reported before a bad argument 2.
    const int32_t source = CheckInteger(L, 1);
    return CopyBrush(source, CheckInteger(L, 2));
}

int CmdDisplayBrush(ScriptState* L) {
    CheckArgs(L, 3, 3);
    const int32_t id = CheckInteger(L, 1);
    const int32_t x = CheckInteger(L, 2);
    return DisplayBrush(id, x, CheckInteger(L, 3));
}

int CmdDisplayBrushPart(ScriptState* L) {
    CheckArgs(L, 7, 7);
    int32_t v[7];
    // Script arguments count from 1 and the array from 0. The order is id, source x and y, target
    // x and y, width, height, matching DisplayBrushPart's parameters.
    for (int i = 0; i < 7; ++i) v[i] = CheckInteger(L, i + 1);
    return DisplayBrushPart(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

int CmdSetBrushTransparency(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t id = CheckInteger(L, 1);
    return SetBrushTransparency(id, CheckInteger(L, 2));
}

int CmdDeleteMask(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return DeleteBrushMask(CheckInteger(L, 1));
}

int CmdDeleteAlphaChannel(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return DeleteBrushAlphaChannel(CheckInteger(L, 1));
}

int CmdCropBrush(ScriptState* L) {
    CheckArgs(L, 5, 5);
    int32_t v[5];
    // v holds id, x, y, width and height, in the order of CropBrush's parameters.
    for (int i = 0; i < 5; ++i) v[i] = CheckInteger(L, i + 1);
    return CropBrush(v[0], v[1], v[2], v[3], v[4]);
}

int CmdSaveBrush(ScriptState* L) {
    CheckArgs(L, 2, 4);
    const int32_t id = CheckInteger(L, 1);
    const char* file = CheckString(L, 2);
    const uint32_t colour = static_cast<uint32_t>(OptInteger(L, 3, 0));
    return SaveBrush(id, file, colour, OptInteger(L, 4, 0));
}

int CmdGetBrushLink(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t id = CheckInteger(L, 1);
    // The type has to be known before argument 3 is read, since SourceArg accepts a layer name
    // only for kTypeLayer.
    const int32_t type = CheckInteger(L, 2);
    const int32_t source = SourceArg(L, 3, type);
    // The frame defaults to 1, the first one. FindSource passes it on only for anims and sprites
    // and ignores it for the other types.
    return BrushFromObject(id, type, source, OptInteger(L, 4, 1));
}

// Does the same work as CmdGetBrushLink through BrushFromObject, but the script order is type,
// source, id, so the checks run in that order too.
int CmdConvertToBrush(ScriptState* L) {
    CheckArgs(L, 3, 4);
    const int32_t type = CheckInteger(L, 1);
    const int32_t source = SourceArg(L, 2, type);
    const int32_t id = CheckInteger(L, 3);
    return BrushFromObject(id, type, source, OptInteger(L, 4, 1));
}

}  // namespace kal
