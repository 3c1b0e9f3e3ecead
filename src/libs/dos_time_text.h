// File times as scripts read and write them: "05-Jan-2008 13:45:09" in
// local time (day, English month abbreviation, year, hour, minute, second).
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace kal {

std::string FormatTimeText(time_t t);
// Fields at fixed places: '-' at 2 and 6, ':' at 14 and 17, the year from
// 7; day 1..31, month by its first three letters in any case, hour <= 23,
// minute and second < 60. False when the text does not parse.
bool ParseTimeText(const char* text, size_t length, time_t* t);

}  // namespace kal
