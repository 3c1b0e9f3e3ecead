// FindStr, ReplaceStr and SplitStr, and the search they share.
#include "libs/string_search.h"

#include <cctype>
#include <cstring>

#include "commands/args.h"
#include "libs/string_commands.h"

namespace kal {

namespace {

// Searches work on raw bytes with explicit lengths, so a zero byte is ordinary data. TextSearch is
// bound to one text and one pattern; for a case-insensitive search it works on lower-cased copies,
// and its positions still fit the original because each byte keeps its place. CmdFindStr and
// CmdReplaceStr test Ready() before the first Find. CmdReplaceStr finds its matches through
// TextSearch but copies from the original text, so what lies between matches keeps its case.
// CmdSplitStr scans for its one-byte separator directly.
void LowerCopy(char* dst, const char* src, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(src[i])));
}

}  // namespace

TextSearch::TextSearch(const char* text, size_t textLength, const char* pattern, size_t patternLength,
                       bool caseSensitive)
    : text_(text), textLength_(textLength), pattern_(pattern), patternLength_(patternLength) {
    // Here the object only borrows the caller's text and pattern, so both have to outlive it.
    if (caseSensitive) return;
    if (!lowerText_.Allocate(textLength) || !lowerPattern_.Allocate(patternLength)) {
        // text_ and pattern_ still point at the originals here, so a Find without the Ready() test
        // would quietly search case-sensitively.
        ready_ = false;
        return;
    }
    LowerCopy(lowerText_.data(), text, textLength);
    LowerCopy(lowerPattern_.data(), pattern, patternLength);
    text_ = lowerText_.data();
    pattern_ = lowerPattern_.data();
}

size_t TextSearch::Find(size_t from) const {
    // The test of from comes before the subtraction, which would otherwise wrap around. An empty
    // pattern never matches; if it did, the loops in CmdReplaceStr would advance by zero bytes and
    // not end.
    if (patternLength_ == 0 || from > textLength_ || textLength_ - from < patternLength_) return kNone;
    const void* hit = memmem(text_ + from, textLength_ - from, pattern_, patternLength_);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text_) : kNone;
}

int CmdFindStr(ScriptState* L) {
    CheckArgs(L, 2, 3);
    size_t length = 0, subLength = 0;
    const char* s = CheckString(L, 1, &length);
    const char* sub = CheckString(L, 2, &subLength);
    bool caseSensitive = OptNumber(L, 3, 1) != 0;
    if (length == 0 || subLength == 0) {
        PushNumber(L, -1);
        return 1;
    }
    TextSearch search(s, length, sub, subLength, caseSensitive);
    if (!search.Ready()) return kErrOutOfMemory;
    size_t at = search.Find(0);
    PushNumber(L, at == TextSearch::kNone ? -1.0 : static_cast<double>(at));
    return 1;
}

// Two passes over the text: count the occurrences to size the result
// exactly, then copy; so the cost stays linear in the text and the result.
int CmdReplaceStr(ScriptState* L) {
    CheckArgs(L, 3, 4);
    size_t length = 0, searchLength = 0, replacementLength = 0;
    const char* s = CheckString(L, 1, &length);
    const char* search = CheckString(L, 2, &searchLength);
    const char* replacement = CheckString(L, 3, &replacementLength);
    bool caseSensitive = OptNumber(L, 4, 1) != 0;
    if (length == 0 || searchLength == 0) {
        PushCopy(L, 1);
        return 1;
    }
    TextSearch finder(s, length, search, searchLength, caseSensitive);
    if (!finder.Ready()) return kErrOutOfMemory;

    size_t count = 0;
    // Stepping by the whole search length keeps matches from overlapping: "aa" in "aaaa" counts 2,
    // at 0 and 2, and Find(4) ends the loop.
    for (size_t at = finder.Find(0); at != TextSearch::kNone; at = finder.Find(at + searchLength)) ++count;
    if (count == 0) {
        PushCopy(L, 1);
        return 1;
    }
    size_t added = 0, total = 0;
    // count * searchLength cannot exceed length, because the matches are disjoint parts of the
    // text. Replacing "-" by "::" in "a-b-c" gives 5 - 2 + 4 = 7 bytes.
    if (__builtin_mul_overflow(count, replacementLength, &added) ||
        __builtin_add_overflow(length - count * searchLength, added, &total))
        return kErrOutOfMemory;
    ScratchBytes result;
    if (!result.Allocate(total)) return kErrOutOfMemory;

    char* out = result.data();
    size_t done = 0;
    // This has to visit the same matches as the counting loop, since the buffer holds exactly
    // total bytes. done is both the end of the consumed text and the next search position.
    for (size_t at = finder.Find(0); at != TextSearch::kNone; at = finder.Find(done)) {
        std::memcpy(out, s + done, at - done);
        out += at - done;
        std::memcpy(out, replacement, replacementLength);
        out += replacementLength;
        done = at + searchLength;
    }
    std::memcpy(out, s + done, length - done);
    PushLString(L, result.data(), total);
    return 1;
}

int CmdSplitStr(ScriptState* L) {
    CheckArgs(L, 2, 2);
    size_t length = 0, separatorLength = 0;
    const char* s = CheckString(L, 1, &length);
    const char* separator = CheckString(L, 2, &separatorLength);
    if (separatorLength != 1) return kErrWrongUsage;
    PushNewTable(L);
    int table = GetTop(L);
    int pieces = 0;
    size_t start = 0;
    // Empty pieces are kept: "a,,b" gives "a", "" and "b", and a text ending in the separator
    // gives a last empty piece. An empty text gives one empty piece, so the count is at least 1.
    for (;;) {
        const void* hit = std::memchr(s + start, separator[0], length - start);
        size_t end = hit ? static_cast<size_t>(static_cast<const char*>(hit) - s) : length;
        PushLString(L, s + start, end - start);
        RawSetIndex(L, table, pieces++);
        if (!hit) break;
        start = end + 1;
    }
    PushNumber(L, pieces);
    return 2;
}

}  // namespace kal
