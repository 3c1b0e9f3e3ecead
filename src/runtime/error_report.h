// Turning an error code into the text of the error box: the message with
// its placeholder filled, and the file, line and command it arose in.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// One range of compiled lines that came from a source file (applet section 8).
struct IncludeRange {
    IncludeRange* next = nullptr;
    uint32_t firstLine = 0;
    uint32_t lastLine = 0;
    uint32_t sourceStart = 0;
    char fileName[128] = {};
};

// Head of the include range list (attribute 19); owned here.
IncludeRange* IncludeRanges();
void SetIncludeRanges(IncludeRange* head);
void AppendIncludeRange(IncludeRange* range);
void FreeIncludeRanges();

enum class BoxIcon { Error, Warning, Information };

// Writes the message of code into dst (capacity bytes, NUL-terminated).
void FormatErrorText(ErrorCode code, char* dst, size_t capacity);

struct ErrorPosition {
    std::string file;
    int line = -1;
};
ErrorPosition ResolveErrorPosition(ScriptState* L);

// The text the box shows (at most 1023 characters).
std::string ComposeErrorText(ScriptState* L, const char* message, bool verbatim);
// Builds the text and shows it with ErrorBox; returns the box's result.
int ComposeErrorReport(ScriptState* L, const char* message, bool verbatim, BoxIcon icon);

// Shows a modal box titled "KalimbraPlayer" with one OK button; the text
// also goes to standard error. Returns 1.
int ErrorBox(const char* text, BoxIcon icon);
// The platform installs its message box here; null restores standard error only.
using ErrorBoxFn = void (*)(const char* title, const char* text, BoxIcon icon);
void SetErrorBoxHandler(ErrorBoxFn fn);

// Fills Errors.currentCommand (and Errors.currentLine while it is -1) from the machine's
// call stack; only what is still unset.
void NameCurrentCommand(ScriptState* L);
// The dispatcher's rule for a command that returned code (>= 1000): may
// unwind (never returns then) or return to let the script continue.
void OnCommandError(ScriptState* L, ErrorCode code);

}  // namespace kal
