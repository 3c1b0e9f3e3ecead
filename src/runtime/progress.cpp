/*
 * Prints a start-up step as "text..." and later "done" on the same line, with g_lineOpen
 * remembering in between that the line feed is still owed, so an error report can start on a fresh
 * line.
 */
#include "runtime/progress.h"

#include <cstdio>
#include <cstring>

#include "runtime/attributes.h"

namespace kal {
namespace {
bool g_lineOpen = false;
}

void ProgressBegin(const char* text, const char* arg) {
    if (QuietMode()) return;
    const char* s = std::strstr(text, "%s");
    if (s && arg) std::printf("%.*s%s%s...", int(s - text), text, arg, s + 2);
    else std::printf("%s...", text);
    std::fflush(stdout);
    g_lineOpen = true;
}

void ProgressDone() {
    if (QuietMode()) return;
    std::printf("done\n");
    std::fflush(stdout);
    g_lineOpen = false;
}

void FinishProgressLine() {
    if (!g_lineOpen) return;
    std::printf("\n");
    std::fflush(stdout);
    g_lineOpen = false;
}

}  // namespace kal
