// The kalimbra command-line tool: one entry per subcommand. Each takes the
// arguments after the subcommand's name and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace kal::frontend {

using Args = std::vector<std::string>;

int BuildCommand(const Args& args);
int CompileCommand(const Args& args);
int RunCommand(const Args& args);
int AttachCommand(const Args& args);
int AsmCommand(const Args& args);
int DisasmCommand(const Args& args);
int FontCommand(const Args& args);
int AnimCommand(const Args& args);

// Splits "-o FILE" style options from positional arguments. Unknown
// options are reported and make the result false.
struct ParsedArgs {
    std::string output;
    std::string player;
    bool help = false;
    std::vector<std::string> positional;
};
bool ParseCommonArgs(const Args& args, bool stopAtFirstPositional, ParsedArgs* out, std::string* problem);

// Why the positional arguments do not fit a command taking exactly one
// (what names it: "SCRIPT", "FILE"); "" when they do.
std::string OneArgumentProblem(const std::string& command, const std::string& what,
                               const std::vector<std::string>& positional);

// The player executable next to the running kalimbra program.
std::string DefaultPlayerPath();

// Prints a compile or build error to standard error; returns 1.
int ReportFailure(const std::string& text);

}  // namespace kal::frontend
