#include "runtime/error_state.h"

#include <cstring>

namespace kal {

char ErrorArgText[kErrorArgTextSize];
int ErrorArgNumber = 0;
int CurrentLine = -1;
char CurrentCommand[kCurrentCommandSize] = "----";
int LastCommandError = 0;
int ErrorTrapping = 1;
int ProtectedDepth = 0;

namespace {
void CopyCut(char* dst, size_t capacity, const char* text) {
    if (!text) text = "";
    size_t n = std::strlen(text);
    if (n >= capacity) n = capacity - 1;
    std::memmove(dst, text, n);
    dst[n] = '\0';
}
}  // namespace

void SetErrorArgText(const char* text) { CopyCut(ErrorArgText, sizeof ErrorArgText, text); }
void SetErrorArgNumber(int n) { ErrorArgNumber = n; }
void SetCurrentCommand(const char* name) { CopyCut(CurrentCommand, sizeof CurrentCommand, name); }
bool CurrentCommandIsNone() { return std::strcmp(CurrentCommand, "----") == 0; }

void ResetErrorState() {
    ErrorArgText[0] = '\0';
    ErrorArgNumber = 0;
    CurrentLine = -1;
    SetCurrentCommand("----");
    LastCommandError = 0;
    ErrorTrapping = 1;
    ProtectedDepth = 0;
}

}  // namespace kal
