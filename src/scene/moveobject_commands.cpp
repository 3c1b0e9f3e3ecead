// Handlers of the moveobject commands: each reads the object, start and
// end, and the speed (and for anims and sprites the frame delay) and the
// motion type, and moves the object along the path.
#include "scene/moveobject_commands.h"

#include "commands/args.h"
#include "scene/layer_args.h"
#include "scene/move_path.h"
#include "scene/moveobject.h"

namespace kal {

namespace {

// id, x1, y1, x2, y2 [, speed, type]; the object read by the caller.
int MovePlain(ScriptState* L, int32_t type, int32_t id) {
    const int32_t x1 = CheckInteger(L, 2), y1 = CheckInteger(L, 3);
    const int32_t x2 = CheckInteger(L, 4), y2 = CheckInteger(L, 5);
    const int32_t speed = OptInteger(L, 6, kNormalSpeed), motion = OptInteger(L, 7, 0);
    return MoveObjectAlongPath(L, type, id, x1, y1, x2, y2, speed, -1, motion);
}

// id, x1, y1, x2, y2 [, speed, delay, type].
int MoveFramed(ScriptState* L, int32_t type) {
    CheckArgs(L, 5, 8);
    const int32_t id = CheckInteger(L, 1);
    const int32_t x1 = CheckInteger(L, 2), y1 = CheckInteger(L, 3);
    const int32_t x2 = CheckInteger(L, 4), y2 = CheckInteger(L, 5);
    const int32_t speed = OptInteger(L, 6, kNormalSpeed), delay = OptInteger(L, 7, -1);
    return MoveObjectAlongPath(L, type, id, x1, y1, x2, y2, speed, delay, OptInteger(L, 8, 0));
}

}  // namespace

int CmdMoveBrush(ScriptState* L) {
    CheckArgs(L, 5, 7);
    return MovePlain(L, kMoveBrush, CheckInteger(L, 1));
}

int CmdMoveTextObject(ScriptState* L) {
    CheckArgs(L, 5, 7);
    return MovePlain(L, kMoveTextObject, CheckInteger(L, 1));
}

int CmdMoveLayer(ScriptState* L) {
    CheckArgs(L, 5, 7);
    return MovePlain(L, kMoveLayer, ReadLayerArg(L, 1));
}

int CmdMoveAnim(ScriptState* L) { return MoveFramed(L, kMoveAnim); }
int CmdMoveSprite(ScriptState* L) { return MoveFramed(L, kMoveSprite); }

}  // namespace kal
