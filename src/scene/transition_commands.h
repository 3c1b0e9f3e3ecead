// The transitionfx library's eight commands: each reads its arguments
// into a TransitionRequest and runs it. None returns a value.
#pragma once

namespace kal {

struct ScriptState;

int CmdDisplayTransitionFX(ScriptState* L);
int CmdDisplayBrushFX(ScriptState* L);
int CmdDisplayTextObjectFX(ScriptState* L);
int CmdDisplayBGPicPartFX(ScriptState* L);
int CmdShowLayerFX(ScriptState* L);
int CmdHideLayerFX(ScriptState* L);
int CmdRemoveLayerFX(ScriptState* L);
int CmdUndoFX(ScriptState* L);

}  // namespace kal
