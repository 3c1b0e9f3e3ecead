/*
 * Builds error texts: FormatMessage fills the catalogue message when a CompileFailure is
 * constructed, and Format later adds position and culprit.
 */
#include "compiler/diagnostics.h"

namespace kal::compiler {

std::string CompileError::Format() const {
    std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
    std::string text = where + ": error " + std::to_string(code) + ": " + message;
    return culprit.empty() ? text : text + " (" + culprit + ")";
}

// The base class is initialised first, so arg is read before it is moved into arg_.
CompileFailure::CompileFailure(ErrorCode code, int compiledLine, std::string arg, std::string culprit)
    : std::runtime_error(FormatMessage(code, arg)), code_(code), line_(compiledLine), arg_(std::move(arg)),
      culprit_(std::move(culprit)) {}

std::string FormatMessage(ErrorCode code, const std::string& arg) {
    const char* text = ErrorMessage(code);
    std::string msg = text ? text : "Unknown error code!";
    // Replaces one occurrence of the first kind found, trying kinds in this order whatever their
    // order in the text.
    for (const char* placeholder : {"%s", "%ld", "%d"}) {
        size_t at = msg.find(placeholder);
        if (at != std::string::npos) {
            msg.replace(at, std::string(placeholder).size(), arg);
            break;
        }
    }
    return msg;
}

}  // namespace kal::compiler
