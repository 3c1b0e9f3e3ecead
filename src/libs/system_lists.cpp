// Lists: tables with items at keys 0, 1, 2, ... up to the first nil,
// always read and written raw.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "commands/args.h"
#include "libs/system_commands.h"
#include "vm/convert.h"

namespace kal {

namespace {

int CountItems(ScriptState* L, int table) {
    int n = 0;
    for (;; ++n) {
        RawGetIndex(L, table, n);
        bool end = TypeAt(L, -1) == kTypeNil;
        Pop(L, 1);
        if (end || n == INT32_MAX) return n;
    }
}

void MoveItem(ScriptState* L, int table, int from, int to) {
    RawGetIndex(L, table, from);
    RawSetIndex(L, table, to);
}

struct TextItem {
    const char* bytes;
    size_t length;
    int index;  // position in the original list
};

// Upper-cased byte by byte; a prefix sorts first.
bool TextBefore(const TextItem& a, const TextItem& b) {
    size_t n = std::min(a.length, b.length);
    for (size_t i = 0; i < n; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a.bytes[i]));
        int cb = std::toupper(static_cast<unsigned char>(b.bytes[i]));
        if (ca != cb) return ca < cb;
    }
    return a.length < b.length;
}

// A stable sort gives exactly what the documented neighbour-swapping
// passes give (equal items keep their order), in n log n steps.
ErrorCode SortNumbers(ScriptState* L, int table) {
    std::vector<double> items;
    for (int i = 0;; ++i) {
        RawGetIndex(L, table, i);
        int type = TypeAt(L, -1);
        double v = type == kTypeNumber ? ToNumberAt(L, -1) : 0;
        Pop(L, 1);
        if (type == kTypeNil) break;
        if (type != kTypeNumber) return kErrWrongType;
        items.push_back(v);
    }
    // NaN compares false both ways, so neighbour swaps never move it or
    // carry a number across it: each run between NaNs sorts on its own.
    auto run = items.begin();
    while (run != items.end()) {
        auto end = std::find_if(run, items.end(), [](double v) { return std::isnan(v); });
        std::stable_sort(run, end, [](double a, double b) { return a < b; });
        run = end == items.end() ? end : end + 1;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        PushNumber(L, items[i]);
        RawSetIndex(L, table, static_cast<int>(i));
    }
    return 0;
}

ErrorCode SortTexts(ScriptState* L, int table) {
    // A copy of the list keeps every text alive while the list is rewritten.
    PushNewTable(L);
    int copy = GetTop(L);
    std::vector<TextItem> items;
    for (int i = 0;; ++i) {
        RawGetIndex(L, table, i);
        int type = TypeAt(L, -1);
        if (type == kTypeNil || (type == kTypeString && StringLengthAt(L, -1) == 0)) {
            Pop(L, 1);
            break;
        }
        if (type != kTypeString) {
            Pop(L, 1);
            return kErrWrongType;
        }
        items.push_back({ToStringAt(L, -1), StringLengthAt(L, -1), i});
        RawSetIndex(L, copy, i);
    }
    std::stable_sort(items.begin(), items.end(), TextBefore);
    for (size_t i = 0; i < items.size(); ++i) {
        RawGetIndex(L, copy, items[i].index);
        RawSetIndex(L, table, static_cast<int>(i));
    }
    Pop(L, 1);
    return 0;
}

}  // namespace

int CmdListItems(ScriptState* L) {
    CheckArgs(L, 1, 1);
    CheckTable(L, 1);
    PushNumber(L, CountItems(L, 1));
    return 1;
}

int CmdInsertItem(ScriptState* L) {
    CheckArgs(L, 2, 3);
    CheckTable(L, 1);
    int pos = TruncToInt32(OptNumber(L, 3, -1));
    int n = CountItems(L, 1);
    if (n == INT32_MAX) return kErrInternalLimit;
    if (pos < 0 || pos > n) pos = n;
    for (int i = n - 1; i >= pos; --i) MoveItem(L, 1, i, i + 1);
    PushCopy(L, 2);
    RawSetIndex(L, 1, pos);
    return 0;
}

int CmdRemoveItem(ScriptState* L) {
    CheckArgs(L, 1, 2);
    CheckTable(L, 1);
    int pos = TruncToInt32(OptNumber(L, 2, -1));
    int n = CountItems(L, 1);
    if (n == 0) return 0;
    int last = n - 1;
    if (pos < 0 || pos > last) pos = last;
    RawGetIndex(L, 1, pos);
    for (int i = pos; i < last; ++i) MoveItem(L, 1, i + 1, i);
    PushNil(L);
    RawSetIndex(L, 1, last);
    return 1;
}

int CmdSort(ScriptState* L) {
    CheckArgs(L, 1, 1);
    CheckTable(L, 1);
    RawGetIndex(L, 1, 0);
    int type = TypeAt(L, -1);
    Pop(L, 1);
    if (type == kTypeNil) return 0;
    if (type == kTypeNumber) return SortNumbers(L, 1);
    if (type == kTypeString) return SortTexts(L, 1);
    return kErrWrongType;
}

int CmdUnpack(ScriptState* L) {
    CheckArgs(L, 1, 1);
    CheckTable(L, 1);
    int n = CountItems(L, 1);
    if (n > 999 || !EnsureStack(L, n)) return kErrStackOverflow;
    for (int i = 0; i < n; ++i) RawGetIndex(L, 1, i);
    return n;
}

}  // namespace kal
