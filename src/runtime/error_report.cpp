#include "runtime/error_report.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "runtime/error_state.h"
#include "runtime/progress.h"
#include "vm/api.h"

namespace kal {
namespace {

IncludeRange* g_includeRanges = nullptr;
ErrorBoxFn g_errorBoxHandler = nullptr;

// Appends text to dst without overflowing; dst always stays NUL-terminated.
void Append(char* dst, size_t capacity, size_t& len, const char* text, size_t n) {
    if (len + 1 >= capacity) return;
    if (n > capacity - 1 - len) n = capacity - 1 - len;
    std::memcpy(dst + len, text, n);
    len += n;
    dst[len] = '\0';
}

}  // namespace

IncludeRange* IncludeRanges() { return g_includeRanges; }
void SetIncludeRanges(IncludeRange* head) { g_includeRanges = head; }

void AppendIncludeRange(IncludeRange* range) {
    range->next = nullptr;
    IncludeRange** tail = &g_includeRanges;
    while (*tail) tail = &(*tail)->next;
    *tail = range;
}

void FreeIncludeRanges() {
    while (IncludeRange* r = g_includeRanges) {
        g_includeRanges = r->next;
        delete r;
    }
}

void FormatErrorText(ErrorCode code, char* dst, size_t capacity) {
    if (capacity == 0) return;
    dst[0] = '\0';
    size_t len = 0;
    if (code == kErrComposedMessage || code == kErrScriptMessage) {
        Append(dst, capacity, len, Errors.argText, std::strlen(Errors.argText));
        return;
    }
    const char* message = ErrorMessage(code);
    if (!message) message = "Unknown error code!";

    // The first placeholder is filled; a message never mixes the two kinds.
    const char* s = std::strstr(message, "%s");
    const char* d = std::strstr(message, "%ld");
    size_t dLen = 3;
    if (!d) {
        d = std::strstr(message, "%d");
        dLen = 2;
    }
    if (s) {
        Append(dst, capacity, len, message, size_t(s - message));
        Append(dst, capacity, len, Errors.argText, std::strlen(Errors.argText));
        Append(dst, capacity, len, s + 2, std::strlen(s + 2));
    } else if (d) {
        char number[16];
        int n = std::snprintf(number, sizeof number, "%d", Errors.argNumber);
        Append(dst, capacity, len, message, size_t(d - message));
        Append(dst, capacity, len, number, size_t(n));
        Append(dst, capacity, len, d + dLen, std::strlen(d + dLen));
    } else {
        Append(dst, capacity, len, message, std::strlen(message));
    }
}

ErrorPosition ResolveErrorPosition(ScriptState* L) {
    ErrorPosition pos;
    const char* script = L ? RegistryGetString(L, "script") : nullptr;
    if (!script) script = "";
    if (std::strcmp(script, ":none:") == 0) {
        pos.file = "---";
        pos.line = -1;
        for (const IncludeRange* r = g_includeRanges; r; r = r->next) {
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
    for (const IncludeRange* r = g_includeRanges; r; r = r->next)
        if (strcasecmp(r->fileName, script) == 0) line += long(r->lastLine) - long(r->firstLine);
    pos.line = int(line);
    return pos;
}

std::string ComposeErrorText(ScriptState* L, const char* message, bool verbatim) {
    char text[1024];
    if (verbatim) {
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

int ErrorBox(const char* text, BoxIcon icon) {
    // A terminal user must always see why a run ended.
    FinishProgressLine();
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (g_errorBoxHandler) g_errorBoxHandler("KalimbraPlayer", text, icon);
    return 1;
}

void SetErrorBoxHandler(ErrorBoxFn fn) { g_errorBoxHandler = fn; }

}  // namespace kal
