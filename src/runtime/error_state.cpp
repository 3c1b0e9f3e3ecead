/*
 * Holds the one error record and its setters; both text setters share one cutting helper, so text
 * that is too long loses its tail instead of overrunning its array.
 */
#include "runtime/error_state.h"

#include <cstring>

namespace kal {

ErrorState Errors;

namespace {
void CopyCut(char* dst, size_t capacity, const char* text) {
    if (!text) text = "";
    size_t n = std::strlen(text);
    if (n >= capacity) n = capacity - 1;
    // Unlike memcpy, memmove allows text to lie inside dst, as when Errors.argText is passed to
    // its own setter.
    std::memmove(dst, text, n);
    dst[n] = '\0';
}
}  // namespace

void SetErrorArgText(const char* text) { CopyCut(Errors.argText, sizeof Errors.argText, text); }
void SetErrorArgNumber(int n) { Errors.argNumber = n; }
void SetCurrentCommand(const char* name) { CopyCut(Errors.currentCommand, sizeof Errors.currentCommand, name); }
bool CurrentCommandIsNone() { return std::strcmp(Errors.currentCommand, "----") == 0; }

void ResetErrorState() { Errors = ErrorState{}; }

}  // namespace kal
