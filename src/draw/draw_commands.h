// The draw library's command handlers: each reads its arguments and calls
// the drawing routine that does the work.
#pragma once

#include "vm/api.h"

namespace kal {

int CmdBox(ScriptState* L);
int CmdCircle(ScriptState* L);
int CmdEllipse(ScriptState* L);
int CmdArc(ScriptState* L);
int CmdPolygon(ScriptState* L);
int CmdLine(ScriptState* L);
int CmdPlot(ScriptState* L);
int CmdReadPixel(ScriptState* L);
int CmdCls(ScriptState* L);
int CmdSetFillStyle(ScriptState* L);
int CmdSetFormStyle(ScriptState* L);

}  // namespace kal
