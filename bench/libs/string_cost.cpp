// One ReplaceStr or SplitStr call on a generated text, or the same text
// appended to a StringBuffer in 10-byte pieces ("buffer"), for
// instruction counts under callgrind; only that work is collected:
//   valgrind --tool=callgrind --collect-atstart=no build/bin/string_cost replace 10
// The text has 10 bytes per occurrence (per piece for SplitStr), so a
// 10 MB text has 1,000,000 of them. bench/libs/string_scaling.sh runs
// both commands at 10 and 20 MB and prints the counts per byte.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "startup/player_libraries.h"
#include "commands/string_buffer.h"
#include "vm/api.h"

namespace {

constexpr size_t kUnit = 10;

// "abcdXYZ12 " repeated: one "XYZ" per unit.
std::string ReplaceText(size_t bytes) {
    std::string text;
    text.reserve(bytes);
    while (text.size() + kUnit <= bytes) text += "abcdXYZ12 ";
    return text;
}

// Distinct nine-digit pieces, each followed by a comma.
std::string SplitText(size_t bytes) {
    std::string text;
    text.reserve(bytes);
    char piece[16];
    for (unsigned i = 0; text.size() + kUnit <= bytes; ++i) {
        std::snprintf(piece, sizeof piece, "%09u,", i);
        text += piece;
    }
    return text;
}

}  // namespace

// Appends the text in kUnit pieces and joins the result.
int BufferRun(const std::string& text) {
    kal::ScriptState* L = kal::OpenState();
    if (!L) return 1;
    static kal::StringBuffer b;
    CALLGRIND_TOGGLE_COLLECT;
    kal::BufferInit(L, &b);
    for (size_t at = 0; at < text.size(); at += kUnit) kal::BufferAddLString(&b, text.data() + at, kUnit);
    kal::BufferPushResult(&b);
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%zu bytes in, %zu bytes out\n", text.size(), kal::StringLengthAt(L, -1));
    kal::CloseState(L);
    return 0;
}

int main(int argc, char** argv) {
    bool known = argc == 3 && (std::strcmp(argv[1], "replace") == 0 || std::strcmp(argv[1], "split") == 0 ||
                               std::strcmp(argv[1], "buffer") == 0);
    if (!known) {
        std::fprintf(stderr, "usage: string_cost replace|split|buffer MEGABYTES\n");
        return 2;
    }
    bool replace = std::strcmp(argv[1], "replace") == 0;
    size_t bytes = static_cast<size_t>(std::atoi(argv[2])) * 1000000;
    if (std::strcmp(argv[1], "buffer") == 0) return BufferRun(ReplaceText(bytes));
    std::string text = replace ? ReplaceText(bytes) : SplitText(bytes);

    kal::ScriptState* L = kal::OpenState();
    if (!L || kal::OpenPlayerLibraries(L) != 0) return 1;
    kal::GetGlobal(L, replace ? "replacestr" : "splitstr");
    kal::PushLString(L, text.data(), text.size());
    if (replace) {
        kal::PushString(L, "XYZ");
        kal::PushString(L, "wxyz0");
    } else {
        kal::PushString(L, ",");
    }
    int args = replace ? 3 : 2;

    CALLGRIND_TOGGLE_COLLECT;
    kal::ErrorCode code = kal::CallFunction(L, args, 2);
    CALLGRIND_TOGGLE_COLLECT;

    if (code != 0) {
        std::fprintf(stderr, "command failed with %d\n", code);
        return 1;
    }
    if (replace) std::printf("%zu bytes in, %zu bytes out\n", text.size(), kal::StringLengthAt(L, -2));
    else std::printf("%zu bytes in, %.0f pieces\n", text.size(), kal::ToNumberAt(L, -1));
    kal::CloseState(L);
    return 0;
}
