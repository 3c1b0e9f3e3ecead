// kalimbra build / kalimbra compile
#include <fstream>
#include <iostream>

#include "builder/builder.h"
#include "compiler/player_constants.h"
#include "frontend/frontend.h"

namespace kal::frontend {

namespace {

// Implements two commands that share their argument handling, default output names and file
// writing. ParseOrHelp either settles the exit status or lets the command go on with one script
// path. BuildCommand then writes the applet that BuildApplet returns, while CompileCommand runs
// the compiler alone and writes its main result as bytecode. The output is opened only after that
// work has succeeded, so a script with errors leaves an earlier output as it was.
const char* kBuildHelp =
    "usage: kalimbra build [-o APPLET] SCRIPT\n"
    "Compiles SCRIPT (with its includes and directives) and writes the applet\n"
    "container, linking the files its declarations name. The applet goes to\n"
    "APPLET, by default SCRIPT with the extension .kla.\n";

const char* kCompileHelp =
    "usage: kalimbra compile [-o BYTECODE] SCRIPT\n"
    "Compiles SCRIPT and writes only its bytecode (big-endian), by default to\n"
    "SCRIPT with the extension .klb. Directives are checked but not written.\n";

// Replaces the extension of the last path component, or appends ext if it has none. With ".kla",
// "a.b/intro.kls" and "a.b/intro" both give "a.b/intro.kla", because a dot before the last slash
// belongs to a folder.
std::string WithExtension(const std::string& path, const std::string& ext) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path.substr(0, dot) + ext;
    return path + ext;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open needs no test of its own: it sets the stream's failbit, which write does not
    // clear, so the result is false.
    return static_cast<bool>(out);
}

// Returns the exit status, or -1 when the command should go on; 0 is taken by a help request that
// was answered. After -1 the callers read positional[0] without a further check.
int ParseOrHelp(const Args& args, const char* command, const char* help, ParsedArgs* parsed) {
    std::string problem;
    if (!ParseCommonArgs(args, false, parsed, &problem)) {
        std::cerr << "kalimbra: " << problem << "\n" << help;
        return 2;
    }
    // Comes before the count of positional arguments, so asking for help without naming a script
    // is not an error.
    if (parsed->help) {
        std::cout << help;
        return 0;
    }
    if (std::string problem = OneArgumentProblem(command, "SCRIPT", parsed->positional); !problem.empty()) {
        std::cerr << "kalimbra: " << problem << "\n" << help;
        return 2;
    }
    return -1;
}

}  // namespace

int BuildCommand(const Args& args) {
    ParsedArgs parsed;
    if (int status = ParseOrHelp(args, "build", kBuildHelp, &parsed); status >= 0) return status;
    const std::string& script = parsed.positional[0];
    builder::BuildOptions options;
    options.compile.constants = &compiler::PlayerConstants();
    builder::BuildResult built = builder::BuildApplet(script, options);
    if (!built.ok()) return ReportFailure(built.error->Format());
    std::string out = parsed.output.empty() ? WithExtension(script, ".kla") : parsed.output;
    if (!WriteFile(out, built.applet)) return ReportFailure("kalimbra: cannot write " + out);
    return 0;
}

int CompileCommand(const Args& args) {
    ParsedArgs parsed;
    if (int status = ParseOrHelp(args, "compile", kCompileHelp, &parsed); status >= 0) return status;
    const std::string& script = parsed.positional[0];
    compiler::CompileOptions options;
    options.constants = &compiler::PlayerConstants();
    compiler::CompileResult compiled = compiler::Compile(script, options);
    if (!compiled.ok()) return ReportFailure(compiled.error->Format());
    std::string out = parsed.output.empty() ? WithExtension(script, ".klb") : parsed.output;
    if (!WriteFile(out, compiler::ToBytecode(compiled.main))) return ReportFailure("kalimbra: cannot write " + out);
    return 0;
}

}  // namespace kal::frontend
