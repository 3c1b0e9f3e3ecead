/*
 * Converts strings and numbers to assembly text and parses number tokens back, with the aim that a
 * value survives the round trip bit for bit. FormatExactNumber falls back to a bits: form that
 * ParseNumberToken recognizes and hands to ParseInteger.
 */
#include "asm/text_format.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kal::assembly {

std::string Quote(const std::string& s) {
    std::string out = "\"";
    // The unsigned type matters: as a negative char, byte 0xE9 would be widened and print as
    // FFFFFFE9 instead of \xE9.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c >= 32 && c <= 126) {
                    out += static_cast<char>(c);
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                }
        }
    }
    return out + "\"";
}

std::string FormatExactNumber(double d) {
    char buf[64];
    if (std::isfinite(d)) {
        std::snprintf(buf, sizeof buf, "%.17g", d);
        // Reads the text back as a check; infinities and NaNs skip it and use the bit form.
        if (std::bit_cast<uint64_t>(std::strtod(buf, nullptr)) == std::bit_cast<uint64_t>(d)) return buf;
    }
    std::snprintf(buf, sizeof buf, "bits:0x%016llX", static_cast<unsigned long long>(std::bit_cast<uint64_t>(d)));
    return buf;
}

std::optional<double> ParseNumberToken(const std::string& t) {
    if (t.rfind("bits:", 0) == 0) {
        auto v = ParseInteger(t.substr(5));
        if (!v) return std::nullopt;
        return std::bit_cast<double>(static_cast<uint64_t>(*v));
    }
    // strtod stops at once on an empty token, which the end check below would accept as 0.
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(t.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return d;
}

std::optional<int64_t> ParseInteger(const std::string& t) {
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    // Hex is read as unsigned so that all 64 bits fit: 0xFFFFFFFFFFFFFFFF gives -1. Other input is
    // decimal, so 010 is 10, and -0x10 is rejected at the x.
    bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    long long v = hex ? static_cast<long long>(std::strtoull(t.c_str(), &end, 16)) : std::strtoll(t.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return std::nullopt;
    return v;
}

}  // namespace kal::assembly
