// Turning an error code into the text of the error box (the message with
// its placeholder filled), the applet's include ranges, and the box itself.
// The file, line and command an error arose in come from the machine
// (vm/error_position.h, vm/error_naming.h).
#pragma once

#include <cstddef>

#include "runtime/error_codes.h"

namespace kal {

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

// Shows a modal box titled "KalimbraPlayer" with one OK button; the text
// also goes to standard error. Returns 1.
int ErrorBox(const char* text, BoxIcon icon);
// The platform installs its message box here; null restores standard error only.
using ErrorBoxFn = void (*)(const char* title, const char* text, BoxIcon icon);
void SetErrorBoxHandler(ErrorBoxFn fn);

}  // namespace kal
