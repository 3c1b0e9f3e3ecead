// Compile errors: the system's own error code and message, and the
// compiled line they arose on. The parser and code generator throw
// CompileFailure; the compiler turns it into a CompileError that names the
// source file and line.
#pragma once

#include <stdexcept>
#include <string>

#include "runtime/error_codes.h"

namespace kal::compiler {

struct CompileError {
    std::string file;     // source file as named to the compiler or in the include
    int line = 0;         // line in that file (1-based), 0 when unknown
    ErrorCode code = 0;   // the catalogue code (kErrUnterminatedString, kErrEndIfWithoutIf, kErrSyntax, ...)
    std::string message;  // the catalogue message with its placeholder filled
    // What the message is about where its text does not say: the constant,
    // the token, why a file cannot be read. Empty when the text says it all.
    std::string culprit;

    // "file:line: error code: message (culprit)"; "file: error ..." when
    // the line is not known.
    std::string Format() const;
};

class CompileFailure : public std::runtime_error {
public:
    CompileFailure(ErrorCode code, int compiledLine, std::string arg = {}, std::string culprit = {});
    ErrorCode code() const { return code_; }
    int compiledLine() const { return line_; }
    const std::string& arg() const { return arg_; }
    const std::string& culprit() const { return culprit_; }

private:
    ErrorCode code_;
    int line_;
    std::string arg_;
    std::string culprit_;
};

// The catalogue message of code with "%s" / "%d" / "%ld" replaced by arg.
std::string FormatMessage(ErrorCode code, const std::string& arg);

}  // namespace kal::compiler
