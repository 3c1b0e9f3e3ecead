// Splits one line of assembly text into tokens: words, and quoted strings
// with their escapes decoded. A ';' outside a string starts a comment;
// commas separate like blanks.
#pragma once

#include <string>
#include <vector>

namespace kal::assembly {

struct Token {
    std::string text;
    bool quoted = false;
};

// Throws AsmSyntaxError for an unterminated string or a bad escape.
std::vector<Token> Tokenize(const std::string& line);

struct AsmSyntaxError {
    std::string message;
};

}  // namespace kal::assembly
