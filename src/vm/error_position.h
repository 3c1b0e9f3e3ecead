// Where the error box says an error arose: the source file and line from
// the machine's registry ("script", "beginline") and the applet's include
// ranges, and the box text built from them.
#pragma once

#include <string>

#include "runtime/error_report.h"

namespace kal {

struct ScriptState;

struct ErrorPosition {
    std::string file;
    int line = -1;
};
ErrorPosition ResolveErrorPosition(ScriptState* L);

// The text the box shows (at most 1023 characters).
std::string ComposeErrorText(ScriptState* L, const char* message, bool verbatim);
// Builds the text and shows it with ErrorBox; returns the box's result.
int ComposeErrorReport(ScriptState* L, const char* message, bool verbatim, BoxIcon icon);

}  // namespace kal
