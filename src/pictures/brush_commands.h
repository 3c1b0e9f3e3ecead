// The brush library's command handlers (argument reading and checks).
#pragma once

#include "vm/api.h"

namespace kal {

// Object commands.
int CmdCreateBrush(ScriptState* L);
// Takes an id and a file, then optionally a transparent colour or a table of options.
int CmdLoadBrush(ScriptState* L);
int CmdFreeBrush(ScriptState* L);
int CmdCopyBrush(ScriptState* L);
int CmdDisplayBrush(ScriptState* L);
// Takes id, source x and y, target x and y, width and height; all seven are required.
int CmdDisplayBrushPart(ScriptState* L);
int CmdSetBrushTransparency(ScriptState* L);
int CmdDeleteMask(ScriptState* L);
int CmdDeleteAlphaChannel(ScriptState* L);
int CmdCropBrush(ScriptState* L);
// Takes an id and a file, then an optional colour and format that both default to 0.
int CmdSaveBrush(ScriptState* L);
// Takes id, type, source and an optional frame.
int CmdGetBrushLink(ScriptState* L);
// Takes type, source, id and an optional frame: the new brush comes third here, not first.
int CmdConvertToBrush(ScriptState* L);

// Transformations.
int CmdScaleBrush(ScriptState* L);
int CmdRotateBrush(ScriptState* L);
int CmdTintBrush(ScriptState* L);
int CmdBrushToGray(ScriptState* L);
int CmdInvertBrush(ScriptState* L);
int CmdFlipBrush(ScriptState* L);
int CmdMixBrush(ScriptState* L);
int CmdReplaceColors(ScriptState* L);
int CmdFloodFill(ScriptState* L);
int CmdInvertMask(ScriptState* L);
int CmdInvertAlphaChannel(ScriptState* L);

// Drawing targets and double buffering.
int CmdSelectBrush(ScriptState* L);
int CmdSelectMask(ScriptState* L);
int CmdSelectAlphaChannel(ScriptState* L);
int CmdSetMaskMode(ScriptState* L);
int CmdSetAlphaIntensity(ScriptState* L);
int CmdBeginDoubleBuffer(ScriptState* L);
int CmdEndDoubleBuffer(ScriptState* L);
int CmdFlip(ScriptState* L);

}  // namespace kal
