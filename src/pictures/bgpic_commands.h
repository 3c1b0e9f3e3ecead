// The bgpic library's command handlers (argument reading and checks).
#pragma once

#include "vm/api.h"

namespace kal {

int CmdLoadBGPic(ScriptState* L);
int CmdCreateBGPic(ScriptState* L);
int CmdCreateGradientBGPic(ScriptState* L);  // also CreateRainbowBGPic
int CmdCreateTexturedBGPic(ScriptState* L);
int CmdFreeBGPic(ScriptState* L);
int CmdDisplayBGPic(ScriptState* L);
int CmdDisplayBGPicPart(ScriptState* L);
int CmdScaleBGPic(ScriptState* L);
int CmdBrushToBGPic(ScriptState* L);
int CmdBGPicToBrush(ScriptState* L);
int CmdSelectBGPic(ScriptState* L);
int CmdEndSelect(ScriptState* L);

}  // namespace kal
