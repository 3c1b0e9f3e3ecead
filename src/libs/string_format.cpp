// Numbers as text: HexStr, BinStr, StrStr, PadNum.
#include <cstdio>
#include <cstring>

#include "commands/args.h"
#include "libs/string_commands.h"
#include "libs/string_scratch.h"
#include "vm/convert.h"

namespace kal {

namespace {
// Width codes shared with the math and memory-block libraries.
constexpr int kWidthLong = 1;
constexpr int kWidthWord = 6;
constexpr int kWidthByte = 7;

}  // namespace

int CmdHexStr(ScriptState* L) {
    CheckArgs(L, 1, 1);
    uint32_t n = static_cast<uint32_t>(CheckInteger(L, 1));
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "$%X", n);
    PushLString(L, buf, static_cast<size_t>(len));
    return 1;
}

int CmdBinStr(ScriptState* L) {
    CheckArgs(L, 1, 2);
    double x = CheckNumber(L, 1);
    int width = TruncToInt32(OptNumber(L, 2, kWidthLong));
    uint32_t bits;
    int digits;
    if (width == kWidthLong) {
        bits = static_cast<uint32_t>(NumberToInteger(x));
        digits = 32;
    } else if (width == kWidthWord || width == kWidthByte) {
        bits = static_cast<uint32_t>(TruncToInt32(x));
        digits = width == kWidthWord ? 16 : 8;
    } else {
        PushLString(L, "", 0);
        return 1;
    }
    char buf[32];
    for (int i = 0; i < digits; ++i) buf[i] = (bits >> (digits - 1 - i)) & 1 ? '1' : '0';
    PushLString(L, buf, static_cast<size_t>(digits));
    return 1;
}

// Cuts the digits after the decimal point of the "%.14g" text (never
// rounds). An exponent ("1.25e+20") is kept after the cut digits, so the
// text still reads as a number of the same magnitude.
int CmdStrStr(ScriptState* L) {
    CheckArgs(L, 1, 2);
    double x = CheckNumber(L, 1);
    int decimals = TruncToInt32(OptNumber(L, 2, 2));
    char text[40];
    size_t length = static_cast<size_t>(FormatNumber(x, text));
    const char* point = static_cast<const char*>(std::memchr(text, '.', length));
    if (!point) {
        PushLString(L, text, length);
        return 1;
    }
    size_t pointAt = static_cast<size_t>(point - text);
    size_t fractionEnd = pointAt + 1;
    while (fractionEnd < length && text[fractionEnd] >= '0' && text[fractionEnd] <= '9') ++fractionEnd;
    size_t keep;  // bytes kept before the exponent
    if (decimals == 0) keep = pointAt;
    else if (decimals < 0) keep = pointAt + 1;
    else keep = fractionEnd - pointAt - 1 > static_cast<size_t>(decimals) ? pointAt + 1 + decimals : fractionEnd;
    char out[40];
    std::memcpy(out, text, keep);
    std::memcpy(out + keep, text + fractionEnd, length - fractionEnd);
    PushLString(L, out, keep + (length - fractionEnd));
    return 1;
}

int CmdPadNum(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int32_t n = TruncToInt32(CheckNumber(L, 1));
    int32_t digits = TruncToInt32(CheckNumber(L, 2));
    if (n < 0 || digits <= 0) return kErrWrongUsage;
    char number[16];
    size_t length = static_cast<size_t>(std::snprintf(number, sizeof number, "%d", n));
    size_t total = length < static_cast<size_t>(digits) ? static_cast<size_t>(digits) : length;
    ScratchBytes out;
    if (!out.Allocate(total)) return kErrOutOfMemory;
    std::memset(out.data(), '0', total - length);
    std::memcpy(out.data() + total - length, number, length);
    PushLString(L, out.data(), total);
    return 1;
}

}  // namespace kal
