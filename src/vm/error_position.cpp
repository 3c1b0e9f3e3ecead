// The file and line an error report names, and the error box text.
#include "vm/error_position.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "runtime/error_state.h"
#include "vm/api.h"

namespace kal {

ErrorPosition ResolveErrorPosition(ScriptState* L) {
    ErrorPosition pos;
    const char* script = L ? RegistryGetString(L, "script") : nullptr;
    if (!script) script = "";
    // With this script name only an include range can supply a position; if none holds the line,
    // the file stays "---" and the line -1.
    if (std::strcmp(script, ":none:") == 0) {
        pos.file = "---";
        pos.line = -1;
        for (const IncludeRange* r = IncludeRanges(); r; r = r->next) {
            // The sign is tested before the cast, since -1 as unsigned would be a huge line
            // number. Both ends of the range belong to it.
            if (Errors.currentLine >= 0 && uint32_t(Errors.currentLine) >= r->firstLine && uint32_t(Errors.currentLine) <= r->lastLine) {
                pos.file = r->fileName;
                pos.line = int(r->sourceStart + (uint32_t(Errors.currentLine) - r->firstLine) + 1);
                break;
            }
        }
        return pos;
    }
    pos.file = script;
    long line = Errors.currentLine - long(L ? RegistryGetNumber(L, "beginline") : 0) + 1;
    // Each range that bears the script's own name, in any letter case, moves the line on by its
    // span; a range from 10 to 14 adds 4.
    for (const IncludeRange* r = IncludeRanges(); r; r = r->next)
        if (strcasecmp(r->fileName, script) == 0) line += long(r->lastLine) - long(r->firstLine);
    pos.line = int(line);
    return pos;
}

std::string ComposeErrorText(ScriptState* L, const char* message, bool verbatim) {
    char text[1024];
    if (verbatim) {
        // The message goes through "%s" so that percent signs in it are not read as formats.
        std::snprintf(text, sizeof text, "%s", message);
    } else {
        ErrorPosition pos = ResolveErrorPosition(L);
        if (CurrentCommandIsNone())
            std::snprintf(text, sizeof text, "%s\n%s: %s (%s: %d)", message, "File", pos.file.c_str(),
                          "current line", pos.line);
        else
            std::snprintf(text, sizeof text, "%s\n%s: %s (%s: %d - %s: %s)", message, "File", pos.file.c_str(),
                          "current line", pos.line, "In function", Errors.currentCommand);
    }
    return text;
}

int ComposeErrorReport(ScriptState* L, const char* message, bool verbatim, BoxIcon icon) {
    return ErrorBox(ComposeErrorText(L, message, verbatim).c_str(), icon);
}

}  // namespace kal
