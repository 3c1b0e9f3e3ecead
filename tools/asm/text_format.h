// Quoting of strings and exact spelling of numbers in assembly text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kal::assembly {

// "..." with \" \\ \n \t \r \0 and \xHH for other bytes outside 32..126.
std::string Quote(const std::string& s);
// A number that reads back to the same bits: %.17g, or bits:0x... for
// infinities, NaNs and values that do not survive the decimal form.
std::string FormatExactNumber(double d);
std::optional<double> ParseNumberToken(const std::string& token);
std::optional<int64_t> ParseInteger(const std::string& token);

}  // namespace kal::assembly
