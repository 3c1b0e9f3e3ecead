#include "scene/transition_commands.h"

#include "commands/args.h"
#include "scene/fx_effects.h"
#include "scene/transition_engine.h"

namespace kal {

namespace {

// Effect, speed and parameter from argument n on (RANDOMEFFECT,
// NORMALSPEED and RANDOMPARAMETER when omitted).
void ReadEffect(ScriptState* L, int n, TransitionRequest& r) {
    r.effect = OptInteger(L, n, fx::Random);
    r.speed = OptInteger(L, n + 1, kNormalSpeed);
    r.parameter = OptInteger(L, n + 2, kRandomParameter);
}

int Run(ScriptState* L, TransitionRequest& r) {
    r.L = L;
    return RunTransition(r);
}

// A layer given by its stack position or its name.
int32_t LayerArg(ScriptState* L, int n) {
    if (ArgType(L, n) == kTypeString) return 0;
    return CheckInteger(L, n);
}

int LayerCommand(ScriptState* L, TransitionKind type, bool reverse) {
    CheckArgs(L, 1, 4);
    TransitionRequest r;
    r.type = type;
    r.id = LayerArg(L, 1);
    ReadEffect(L, 2, r);
    r.reverse = reverse;
    return Run(L, r);
}

// DisplayBrushFX and DisplayTextObjectFX: object, x, y [, effect, speed, parameter].
int ObjectCommand(ScriptState* L, TransitionKind type) {
    CheckArgs(L, 3, 6);
    TransitionRequest r;
    r.type = type;
    r.id = CheckInteger(L, 1);
    r.x = CheckInteger(L, 2);
    r.y = CheckInteger(L, 3);
    ReadEffect(L, 4, r);
    return Run(L, r);
}

}  // namespace

int CmdDisplayTransitionFX(ScriptState* L) {
    CheckArgs(L, 1, 4);
    TransitionRequest r;
    r.type = TransitionKind::BGPic;
    r.id = CheckInteger(L, 1);
    ReadEffect(L, 2, r);
    return Run(L, r);
}

int CmdDisplayBrushFX(ScriptState* L) { return ObjectCommand(L, TransitionKind::Brush); }
int CmdDisplayTextObjectFX(ScriptState* L) { return ObjectCommand(L, TransitionKind::TextObject); }

// bgpic, x, y, width, height [, effect, speed, parameter, dx = x, dy = y, withLayers = 0]
int CmdDisplayBGPicPartFX(ScriptState* L) {
    CheckArgs(L, 5, 11);
    TransitionRequest r;
    r.type = TransitionKind::BGPicPart;
    r.id = CheckInteger(L, 1);
    r.partX = CheckInteger(L, 2);
    r.partY = CheckInteger(L, 3);
    r.width = CheckInteger(L, 4);
    r.height = CheckInteger(L, 5);
    ReadEffect(L, 6, r);
    r.x = OptInteger(L, 9, r.partX);
    r.y = OptInteger(L, 10, r.partY);
    r.withLayers = OptInteger(L, 11, 0) != 0;
    return Run(L, r);
}

int CmdShowLayerFX(ScriptState* L) { return LayerCommand(L, TransitionKind::Layer, false); }
int CmdHideLayerFX(ScriptState* L) { return LayerCommand(L, TransitionKind::HideLayer, true); }
int CmdRemoveLayerFX(ScriptState* L) { return LayerCommand(L, TransitionKind::RemoveLayer, true); }

// type, id [, effect, speed, parameter, occurrence = 1]
int CmdUndoFX(ScriptState* L) {
    CheckArgs(L, 2, 6);
    TransitionRequest r;
    r.type = TransitionKind::Undo;
    r.undoType = CheckInteger(L, 1);
    r.id = CheckInteger(L, 2);
    ReadEffect(L, 3, r);
    r.undoOccurrence = OptInteger(L, 6, 1);
    r.reverse = true;
    return Run(L, r);
}

}  // namespace kal
