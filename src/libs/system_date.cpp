// The local date and time as texts and numbers. The date and weekday
// texts follow the user's locale (LC_TIME); the numbers are read from the
// fixed "MM-dd-yy" and "HH:mm:ss" forms.
#include <cstdlib>
#include <cstring>

#include "commands/args.h"
#include "libs/system_commands.h"
#include "platform/timing.h"
#include "vm/convert.h"

namespace kal {

namespace {

constexpr int kDateYear = 0;
constexpr int kDateMonth = 1;
constexpr int kDateDay = 2;
constexpr int kDateTime = 3;

int PushDateText(ScriptState* L, int kind, size_t cut = 0) {
    char text[64], unused[64];
    DateText(kind, text, unused);
    size_t length = std::strlen(text);
    PushLString(L, text, length > cut ? length - cut : 0);
    return 1;
}

// The two-digit field at position at of a fixed-form text.
int Field(const char* text, size_t at) {
    if (std::strlen(text) < at + 2) return 0;
    char digits[3] = {text[at], text[at + 1], '\0'};
    return std::atoi(digits);
}

}  // namespace

int CmdGetDate(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return PushDateText(L, 0);
}

int CmdGetTime(ScriptState* L) {
    CheckArgs(L, 0, 1);
    bool withSeconds = OptNumber(L, 1, 0) != 0;
    return PushDateText(L, 2, withSeconds ? 0 : 3);
}

int CmdGetWeekday(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return PushDateText(L, 3);
}

int CmdGetDateNum(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int kind = TruncToInt32(CheckNumber(L, 1));
    char date[64], time[64];
    DateText(1, date, time);
    double result = 0;
    switch (kind) {
        case kDateYear: result = 2000 + Field(date, 6); break;
        case kDateMonth: result = Field(date, 0); break;
        case kDateDay: result = Field(date, 3); break;
        case kDateTime: result = Field(time, 0) * 10000 + Field(time, 3) * 100 + Field(time, 6); break;
        default: break;
    }
    PushNumber(L, result);
    return 1;
}

}  // namespace kal
