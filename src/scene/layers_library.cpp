// The layers library: its command table and open routine (it has no
// constants). The commands read their arguments and call the plain
// functions of layer_commands.h and move_queue.h.
#include <cstdio>
#include <string>

#include "commands/args.h"
#include "commands/library_list.h"
#include "commands/object_attributes.h"
#include "format/player_constants.h"
#include "scene/collision.h"
#include "scene/layer_args.h"
#include "scene/layer_attributes.h"
#include "scene/layer_commands.h"
#include "scene/layer_links.h"
#include "scene/layer_ops.h"
#include "scene/move_queue.h"
#include "scene/object_type.h"

namespace kal {
namespace {

// Shared by transparency and tint, so both read their level by the same rule.
int32_t Level(ScriptState* L, int n) { return CheckPercent(L, n, 255, false); }
// A missing argument counts as 0 and so as false; any other number, negative ones too, is true.
bool Flag(ScriptState* L, int n) { return OptInteger(L, n, 0) != 0; }

int CmdEnableLayers(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return EnableLayers();
}

int CmdDisableLayers(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return DisableLayers();
}

int CmdInsertLayer(ScriptState* L) {
    CheckArgs(L, 5, 6);
    return InsertLayerCommand(CheckInteger(L, 1), CheckInteger(L, 2), CheckInteger(L, 3), CheckInteger(L, 4),
                              CheckInteger(L, 5), Flag(L, 6));
}

int CmdShowLayer(ScriptState* L) {
    CheckArgs(L, 1, 3);
    // Read in a statement of its own: C++ leaves the order of call arguments open, and this way
    // argument 1 is checked first.
    const int32_t n = ReadLayerArg(L, 1);
    // Omitted coordinates become kUseLayerPosition and not 0, because 0 is a real position.
    return ShowLayer(n, OptInteger(L, 2, kUseLayerPosition), OptInteger(L, 3, kUseLayerPosition));
}

int CmdHideLayer(ScriptState* L) {
    CheckArgs(L, 1, 2);  // a second argument is accepted and ignored
    return HideLayer(ReadLayerArg(L, 1));
}

int CmdRemoveLayer(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return RemoveLayer(ReadLayerArg(L, 1));
}

int CmdSwapLayers(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t a = ReadLayerArg(L, 1);
    return SwapLayers(a, ReadLayerArg(L, 2));
}

int CmdSetLayerTransparency(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t n = ReadLayerArg(L, 1);
    return SetLayerTransparency(n, Level(L, 2));
}

int CmdSetLayerTint(ScriptState* L) {
    CheckArgs(L, 3, 3);
    const int32_t n = ReadLayerArg(L, 1);
    // The cast keeps the bits of a negative number: -1 becomes 0xFFFFFFFF.
    const uint32_t colour = static_cast<uint32_t>(CheckInteger(L, 2));
    return SetLayerTint(n, colour, Level(L, 3));
}

int CmdUndo(ScriptState* L) {
    CheckArgs(L, 1, 4);
    // With one argument the call passes 0, 1 and false for the rest. The queued form of Undo in
    // move_queue.cpp keeps the same default of 1.
    return UndoObject(CheckInteger(L, 1), OptInteger(L, 2, 0), OptInteger(L, 3, 1), Flag(L, 4));
}

int CmdFreeLayers(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return FreeLayers();
}

int CmdNextFrame(ScriptState* L) {
    CheckArgs(L, 1, 4);
    const int32_t n = ReadLayerArg(L, 1);
    return NextFrame(n, OptInteger(L, 2, kUseLayerPosition), OptInteger(L, 3, kUseLayerPosition),
                     OptInteger(L, 4, 0));
}

int CmdSetLayerName(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t n = ReadLayerArg(L, 1);
    size_t length = 0;
    const char* name = CheckString(L, 2, &length);
    // Built from pointer and length, so a zero byte inside the name does not cut it short.
    return SetLayerName(n, std::string(name, length));
}

// Argument 3 names a layer for these entry types.
bool IdIsLayer(int32_t type) {
    // InsertBrush is left out on purpose: its argument 3 is the brush, and its layer comes in
    // argument 6.
    return type == ToNumber(ObjectType::Layer) || type == ToNumber(ObjectType::HideLayer) ||
           type == ToNumber(ObjectType::RemoveLayer) || type == ToNumber(ObjectType::NextFrame2);
}

int CmdAddMove(ScriptState* L) {
    CheckArgs(L, 3, 6);
    // Tested before the arguments are read, so a wrong state is reported ahead of a bad argument
    // value.
    if (ErrorCode e = CheckLayerCommandState()) return e;
    const int32_t queue = CheckInteger(L, 1);
    MoveEntry entry;
    // Must be read before argument 3, whose meaning depends on it. The type is not checked here;
    // an unsupported one is queued and gives kErrWrongUsage when ApplyMoveQueue reaches it.
    entry.type = CheckInteger(L, 2);
    entry.id = IdIsLayer(entry.type) ? ReadLayerArg(L, 3) : CheckInteger(L, 3);
    entry.x = OptInteger(L, 4, 0);
    entry.y = OptInteger(L, 5, 0);
    // Without the count test a missing argument 6 would go to ReadLayerArg; with it, the entry
    // falls to the else branch and extra becomes 0.
    if (entry.type == ToNumber(ObjectType::InsertBrush) && ArgCount(L) >= 6) entry.extra = ReadLayerArg(L, 6);
    else entry.extra = OptInteger(L, 6, 0);
    return AddMoveEntry(queue, entry);
}

int CmdClearMove(ScriptState* L) {
    CheckArgs(L, 1, 1);
    if (ErrorCode e = CheckLayerCommandState()) return e;
    return ClearMoveQueue(CheckInteger(L, 1));
}

int CmdDoMove(ScriptState* L) {
    CheckArgs(L, 1, 1);
    if (ErrorCode e = CheckLayerCommandState()) return e;
    return ApplyMoveQueue(CheckInteger(L, 1));
}

// Argument 1 has already been read as the type, so each case starts at argument 2 and takes as
// many as its test needs. The answer goes to hit, which keeps errors apart from "no collision".
ErrorCode Collide(ScriptState* L, int32_t type, bool* hit) {
    switch (static_cast<ObjectType>(type)) {
        case ObjectType::Brush:
            return BrushCollision(CheckInteger(L, 2), CheckInteger(L, 3), CheckInteger(L, 4), CheckInteger(L, 5),
                                  CheckInteger(L, 6), CheckInteger(L, 7), hit);
        case ObjectType::Box: {
            // Braces evaluate left to right, unlike call arguments, so 2 to 5 are read in order,
            // then 6 to 9 for the second box.
            const Rect a{CheckInteger(L, 2), CheckInteger(L, 3), CheckInteger(L, 4), CheckInteger(L, 5)};
            const Rect b{CheckInteger(L, 6), CheckInteger(L, 7), CheckInteger(L, 8), CheckInteger(L, 9)};
            *hit = BoxesOverlap(a, b);
            return kOk;
        }
        case ObjectType::Layer: {
            const int32_t a = ReadLayerArg(L, 2);
            return LayerCollision(a, ReadLayerArg(L, 3), hit);
        }
        case ObjectType::Sprite:
            return SpriteCollision(CheckInteger(L, 2), CheckInteger(L, 3), hit);
        default:
            return kErrWrongUsage;
    }
}

int CmdCollision(ScriptState* L) {
    // Three is the shortest form: the type and two ids for layers or sprites. A box test reads up
    // to argument 9, so the upper bound has to stay open.
    CheckArgs(L, 3, 0);
    if (ErrorCode e = CheckLayerCommandState(false)) return e;
    bool hit = false;
    if (ErrorCode e = Collide(L, CheckInteger(L, 1), &hit)) return e;
    // The script gets a number, 1 or 0. The return value below is the count of pushed results, not
    // the answer.
    PushNumber(L, hit ? 1 : 0);
    return 1;
}

int CmdDumpLayers(ScriptState* L) {
    CheckArgs(L, 0, 0);
    std::string text;
    // The whole text is collected first, so an error prints nothing.
    if (ErrorCode e = DumpLayers(&text)) return e;
    std::fputs(text.c_str(), stdout);
    // Stdout may be buffered; the flush makes the dump appear now, in step with the script.
    std::fflush(stdout);
    return 0;
}

// Script names and their handlers. SetLayerLight and SetLayerTint share one handler. The null row
// marks the end, so new commands go above it.
constexpr CommandEntry kCommands[] = {
    {"EnableLayers", CmdEnableLayers},
    {"DisableLayers", CmdDisableLayers},
    {"InsertLayer", CmdInsertLayer},
    {"ShowLayer", CmdShowLayer},
    {"HideLayer", CmdHideLayer},
    {"RemoveLayer", CmdRemoveLayer},
    {"SwapLayers", CmdSwapLayers},
    {"SetLayerTransparency", CmdSetLayerTransparency},
    {"SetLayerLight", CmdSetLayerTint},
    {"SetLayerTint", CmdSetLayerTint},
    {"Undo", CmdUndo},
    {"FreeLayers", CmdFreeLayers},
    {"NextFrame", CmdNextFrame},
    {"SetLayerName", CmdSetLayerName},
    {"AddMove", CmdAddMove},
    {"ClearMove", CmdClearMove},
    {"DoMove", CmdDoMove},
    {"Collision", CmdCollision},
    {"DumpLayers", CmdDumpLayers},
    {nullptr, nullptr},
};

ErrorCode OpenLayersLibrary(ScriptState* L, const LibraryDescriptor& library) {
    // The links and the attribute handler are put in place before the library is opened, so they
    // are there before its commands can run.
    InstallLayerLinks();
    SetAttributeHandler(static_cast<int32_t>(ObjectType::Layer), LayerAttributeHandler);
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const object at namespace scope is local to its source file by default; extern makes it
// visible to the linker.
extern const LibraryDescriptor kLayersLibrary = {"layers", OpenLayersLibrary, kCommands, kNoConstants};

}  // namespace kal
