/*
 * Converts between time_t and the fixed-width local time text that scripts see. Both directions
 * share the month table, whose index is the tm_mon value, so its order must stay January to
 * December. Parsing checks length and separators first, then digits, then ranges, and writes the
 * result only when all of them pass.
 */
#include "libs/dos_time_text.h"

#include <strings.h>

#include <cstdio>

namespace kal {
namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The decimal number of count digits at text; false unless all are digits.
bool Digits(const char* text, int count, int* value) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string FormatTimeText(time_t t) {
    struct tm local {};
    // A time that cannot be expressed as local time gives an empty string.
    if (!localtime_r(&t, &local)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.2d-%s-%d %.2d:%.2d:%.2d", local.tm_mday, kMonths[local.tm_mon],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool ParseTimeText(const char* text, size_t length, time_t* t) {
    // This check makes the fixed offsets up to 19 readable; characters beyond the twentieth are
    // ignored.
    if (length < 20) return false;
    if (text[2] != '-' || text[6] != '-' || text[14] != ':' || text[17] != ':') return false;
    int day, year, hour, minute, second;
    if (!Digits(text, 2, &day) || !Digits(text + 7, 4, &year) || !Digits(text + 12, 2, &hour) ||
        !Digits(text + 15, 2, &minute) || !Digits(text + 18, 2, &second))
        return false;
    int month = -1;
    for (int m = 0; m < 12; ++m)
        if (::strncasecmp(text + 3, kMonths[m], 3) == 0) month = m;
    // Digits accepts no sign, so only the day needs a lower bound.
    if (month < 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return false;
    struct tm local {};
    local.tm_mday = day;
    local.tm_mon = month;
    local.tm_year = year - 1900;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    *t = std::mktime(&local);  // four-digit years always fit a 64-bit time
    return true;
}

}  // namespace kal
