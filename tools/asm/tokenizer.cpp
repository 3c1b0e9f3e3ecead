/*
 * Scans a line once from left to right, skipping separators and collecting words and decoded
 * strings until the line or its code part ends. Errors leave by exception, so a caller gets either
 * the full token list or none.
 */
#include "asm/tokenizer.h"

namespace kal::assembly {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ';') break;
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            // The quoted flag lets a caller tell the string "nil" from the bare word nil, since
            // the quotes are dropped from the text.
            Token t{"", true};
            ++i;
            for (;;) {
                if (i >= line.size()) throw AsmSyntaxError{"unterminated string"};
                char d = line[i++];
                if (d == '"') break;
                if (d != '\\') {
                    t.text += d;
                    continue;
                }
                if (i >= line.size()) throw AsmSyntaxError{"unterminated string"};
                char e = line[i++];
                switch (e) {
                    case 'n': t.text += '\n'; break;
                    case 't': t.text += '\t'; break;
                    case 'r': t.text += '\r'; break;
                    case '0': t.text += '\0'; break;
                    case '\\': t.text += '\\'; break;
                    case '"': t.text += '"'; break;
                    case 'x': {
                        // Here i is at the first digit after the x. Exactly two digits are needed,
                        // and a line that ends early counts as a bad digit: \x41 gives 4 * 16 + 1
                        // = 65.
                        int h = i < line.size() ? HexValue(line[i]) : -1;
                        int l = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
                        if (h < 0 || l < 0) throw AsmSyntaxError{"bad \\x escape"};
                        t.text += static_cast<char>(h * 16 + l);
                        i += 2;
                        break;
                    }
                    default: throw AsmSyntaxError{std::string("unknown escape \\") + e};
                }
            }
            out.push_back(std::move(t));
            continue;
        }
        size_t start = i;
        // A quote also ends a word, so ab"cd" gives two tokens.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != ';' &&
               line[i] != '\r' && line[i] != '"')
            ++i;
        out.push_back({line.substr(start, i - start), false});
    }
    return out;
}

}  // namespace kal::assembly
