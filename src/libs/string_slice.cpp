// Length, joining and cutting of byte strings; positions are 0-based.
#include <cstdint>

#include "commands/args.h"
#include "libs/string_commands.h"
#include "vm/convert.h"

namespace kal {

namespace {

// The left, right, middle and "un" cuts are each turned into a start and a count for PushRange,
// which clamps them to the text. CountArg narrows a script number to 32 bits but hands it on as
// 64, so adding a start and a count has room to spare. CmdTrimStr finds its own bounds and pushes
// the piece itself, while CmdAddStr leaves the joining to ConcatValues.
int64_t CountArg(ScriptState* L, int n) { return TruncToInt32(CheckNumber(L, n)); }

// Pushes the bytes [from, from + count) of s, cut to the text.
int PushRange(ScriptState* L, const char* s, size_t length, int64_t from, int64_t count) {
    int64_t len = static_cast<int64_t>(length);
    // The end is fixed before from is clamped; the other way round, a negative start would slide
    // the window to the right instead of shortening it.
    int64_t end = from + count;
    if (from < 0) from = 0;
    if (end > len) end = len;
    // This also catches a negative count and a start beyond the text, so the cast below sees only
    // a positive difference.
    if (from >= end) PushLString(L, "", 0);
    else PushLString(L, s + from, static_cast<size_t>(end - from));
    return 1;
}

}  // namespace

int CmdStrLen(ScriptState* L) {
    CheckArgs(L, 1, 1);
    size_t length = 0;
    CheckString(L, 1, &length);
    PushNumber(L, static_cast<double>(length));
    return 1;
}

int CmdAddStr(ScriptState* L) {
    CheckArgs(L, 2, 2);
    CheckString(L, 1);
    CheckString(L, 2);
    PushCopy(L, 1);
    PushCopy(L, 2);
    ConcatValues(L, 2);
    return 1;
}

int CmdLeftStr(ScriptState* L) {
    CheckArgs(L, 2, 2);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    return PushRange(L, s, length, 0, CountArg(L, 2));
}

int CmdRightStr(ScriptState* L) {
    CheckArgs(L, 2, 2);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    int64_t n = CountArg(L, 2);
    if (n <= 0) return PushRange(L, s, length, 0, 0);
    int64_t len = static_cast<int64_t>(length);
    // With "hello" and 2 the range starts at 3 and gives "lo". When n reaches the length, the
    // start is 0 and the whole text comes back.
    return PushRange(L, s, length, n < len ? len - n : 0, n);
}

// A window [pos, pos + n) over the text: a negative position only cuts
// the window's start off, so MidStr("hello", -2, 4) gives "he".
int CmdMidStr(ScriptState* L) {
    CheckArgs(L, 3, 3);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    int64_t pos = CountArg(L, 2);
    int64_t n = CountArg(L, 3);
    if (n <= 0) return PushRange(L, s, length, 0, 0);
    return PushRange(L, s, length, pos, n);
}

int CmdUnleftStr(ScriptState* L) {
    CheckArgs(L, 2, 2);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    int64_t n = CountArg(L, 2);
    if (n < 0) return kErrWrongUsage;
    int64_t len = static_cast<int64_t>(length);
    // The n bytes are dropped from the end: "hello" with 2 keeps 3 bytes, "hel". Dropping the full
    // length or more leaves an empty text.
    return PushRange(L, s, length, 0, n < len ? len - n : 0);
}

int CmdUnrightStr(ScriptState* L) {
    CheckArgs(L, 2, 2);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    int64_t n = CountArg(L, 2);
    if (n < 0) return kErrWrongUsage;
    int64_t len = static_cast<int64_t>(length);
    // The count may run past the end and PushRange cuts it: "hello" with 2 asks for [2, 7) and
    // gets [2, 5), "llo".
    return PushRange(L, s, length, n, len);
}

int CmdTrimStr(ScriptState* L) {
    CheckArgs(L, 3, 3);
    size_t length = 0, charLength = 0;
    const char* s = CheckString(L, 1, &length);
    const char* c = CheckString(L, 2, &charLength);
    bool right = CheckNumber(L, 3) != 0;
    if (charLength != 1) return kErrWrongUsage;
    // Only one of the two bounds moves, so a call trims a single side. A text made up of nothing
    // but the character shrinks to empty, where the bound test stops the loop before it reads
    // outside the text.
    size_t from = 0, end = length;
    if (right) {
        while (end > 0 && s[end - 1] == c[0]) --end;
    } else {
        while (from < end && s[from] == c[0]) ++from;
    }
    PushLString(L, s + from, end - from);
    return 1;
}

}  // namespace kal
