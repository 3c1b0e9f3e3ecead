/*
 * Builds the text for an error code, shows finished messages and holds the list of include ranges.
 * FormatErrorText joins a catalogue message with the argument kept in the shared Errors state, so
 * that argument has to be set before the call. ErrorBox takes ready text, not a code, so the usual
 * path is to format first and show afterwards. The range list is separate from both and can also
 * be read or replaced through the attribute bus.
 */
#include "runtime/error_report.h"

#include <cstdio>
#include <cstring>

#include "runtime/error_state.h"
#include "runtime/progress.h"

namespace kal {
namespace {

// Head of a chain linked through next and ended by nullptr. FreeIncludeRanges deletes its nodes,
// so each must have been created with new.
IncludeRange* g_includeRanges = nullptr;
ErrorBoxFn g_errorBoxHandler = nullptr;

// Appends text to dst without overflowing; dst always stays NUL-terminated.
void Append(char* dst, size_t capacity, size_t& len, const char* text, size_t n) {
    // No room for another character beside the terminator. Leaving here also keeps the subtraction
    // below from wrapping round, as the sizes are unsigned.
    if (len + 1 >= capacity) return;
    // Cuts the text to what fits. With capacity 8 and len 5, ten characters are reduced to 2; len
    // becomes 7 and the terminator takes the last byte.
    if (n > capacity - 1 - len) n = capacity - 1 - len;
    std::memcpy(dst + len, text, n);
    len += n;
    dst[len] = '\0';
}

}  // namespace

IncludeRange* IncludeRanges() { return g_includeRanges; }
void SetIncludeRanges(IncludeRange* head) { g_includeRanges = head; }

// Takes over a range that is not yet in the list. Passing one that is already there would drop its
// followers and link it to itself, and a walk over the list would not end.
void AppendIncludeRange(IncludeRange* range) {
    range->next = nullptr;
    // Points at the link to be filled rather than at a node, so an empty list needs no special
    // case: the link is then the head itself.
    IncludeRange** tail = &g_includeRanges;
    while (*tail) tail = &(*tail)->next;
    *tail = range;
}

void FreeIncludeRanges() {
    while (IncludeRange* r = g_includeRanges) {
        // The head moves on before the delete because next cannot be read afterwards. At the end
        // it is nullptr, so the list can be filled or freed again.
        g_includeRanges = r->next;
        delete r;
    }
}

// Needs dst to be separate from Errors.argText, since dst is emptied before the argument is read.
// The result is cut to capacity and terminated. Code 1173 with argNumber 7 gives "Could not find
// brush 7!".
void FormatErrorText(ErrorCode code, char* dst, size_t capacity) {
    // With no bytes at all there is not even room for the terminator.
    if (capacity == 0) return;
    dst[0] = '\0';
    size_t len = 0;
    if (code == kErrComposedMessage || code == kErrScriptMessage) {
        // Copied as plain characters, so percent signs in the argument are not taken as
        // placeholders.
        Append(dst, capacity, len, Errors.argText, std::strlen(Errors.argText));
        return;
    }
    const char* message = ErrorMessage(code);
    // Reached for codes outside the catalogue, kOk among them, and for the two unassigned ones.
    if (!message) message = "Unknown error code!";

    // The first placeholder is filled; a message never mixes the two kinds.
    const char* s = std::strstr(message, "%s");
    const char* d = std::strstr(message, "%ld");
    // Length of the placeholder found, needed to skip past it when the rest of the message is
    // copied.
    size_t dLen = 3;
    if (!d) {
        d = std::strstr(message, "%d");
        dLen = 2;
    }
    // The message is assembled from three pieces instead of being used as a format string: the
    // part before the placeholder, the argument, and the part after it. "Unknown command %s !"
    // with the argument "Foo" becomes "Unknown command Foo !".
    if (s) {
        Append(dst, capacity, len, message, size_t(s - message));
        Append(dst, capacity, len, Errors.argText, std::strlen(Errors.argText));
        Append(dst, capacity, len, s + 2, std::strlen(s + 2));
    } else if (d) {
        // A 32-bit number takes at most 11 characters with its sign, plus the terminator, so n is
        // the length really written.
        char number[16];
        int n = std::snprintf(number, sizeof number, "%d", Errors.argNumber);
        Append(dst, capacity, len, message, size_t(d - message));
        Append(dst, capacity, len, number, size_t(n));
        Append(dst, capacity, len, d + dLen, std::strlen(d + dLen));
    } else {
        Append(dst, capacity, len, message, std::strlen(message));
    }
}

// Returns 1 whatever the icon and whether or not a handler is set.
int ErrorBox(const char* text, BoxIcon icon) {
    // A terminal user must always see why a run ended.
    FinishProgressLine();
    // Goes through "%s" so that percent signs in the message are printed as they are.
    std::fprintf(stderr, "%s\n", text);
    // Pushes the message out before the handler gets control, so it is visible even while the
    // handler is still running.
    std::fflush(stderr);
    // An addition to the stderr output, not a replacement for it.
    if (g_errorBoxHandler) g_errorBoxHandler("KalimbraPlayer", text, icon);
    return 1;
}

// There is a single handler, so a new one replaces the old; nullptr goes back to stderr alone.
void SetErrorBoxHandler(ErrorBoxFn fn) { g_errorBoxHandler = fn; }

}  // namespace kal
