// kalimbra asm / kalimbra disasm, over the assembler library.
#include <fstream>
#include <iostream>

#include <cstring>

#include "asm/assembler.h"
#include "asm/disassembler.h"
#include "builder/builder.h"
#include "format/bytecode_format.h"
#include "frontend/frontend.h"
#include "runtime/load_buffer.h"

namespace kal::frontend {

namespace {

const char* kAsmHelp =
    "usage: kalimbra asm [-o BYTECODE] SOURCE\n"
    "Assembles the assembly text SOURCE into bytecode, by default written to\n"
    "SOURCE with the extension .klb.\n";

const char* kDisasmHelp =
    "usage: kalimbra disasm [-o TEXT] FILE\n"
    "Prints bytecode as assembly text. FILE may also be an applet or a\n"
    "program with an appended applet: its script is shown. The text goes to\n"
    "standard output unless -o names a file.\n";

// Handles the arguments for both commands. A result of 0 or more is the exit status to return at
// once; -1 means go on, and then parsed holds exactly one positional.
int Parse(const Args& args, const char* command, const char* what, const char* help, ParsedArgs* parsed) {
    // The false lets options follow the file name, as in "asm main.s -o main.klb".
    if (std::string problem; !ParseCommonArgs(args, false, parsed, &problem)) {
        std::cerr << "kalimbra: " << problem << "\n" << help;
        return 2;
    }
    if (parsed->help) {
        std::cout << help;
        return 0;
    }
    // The shared parser accepts --player for every command, so it has to be refused here; the
    // argument count is checked only if it was not given.
    std::string problem = !parsed->player.empty() ? std::string(command) + " takes no --player"
                                                  : OneArgumentProblem(command, what, parsed->positional);
    if (!problem.empty()) {
        std::cerr << "kalimbra: " << problem << "\n" << help;
        return 2;
    }
    return -1;
}

}  // namespace

int AsmCommand(const Args& args) {
    ParsedArgs parsed;
    // After this line positional[0] exists, because Parse returns -1 only for a single argument.
    if (int status = Parse(args, "asm", "SOURCE", kAsmHelp, &parsed); status >= 0) return status;
    const std::string& input = parsed.positional[0];
    LoadedBuffer text = LoadBuffer(input);
    if (!text.ok()) return ReportFailure("kalimbra: " + text.message);
    assembly::AssemblyResult r = assembly::Assemble(text.Text());
    // Source errors take the form FILE:LINE: MESSAGE that compilers use, without the program's
    // name in front.
    if (!r.ok) return ReportFailure(input + ":" + std::to_string(r.line) + ": " + r.message);
    std::string out = parsed.output;
    if (out.empty()) {
        size_t slash = input.find_last_of('/');
        size_t dot = input.find_last_of('.');
        // A dot counts as the start of an extension only after the last slash: "src.d/main"
        // becomes "src.d/main.klb", not "src.klb", and "src.d/main.asm" becomes "src.d/main.klb"
        // as well.
        out = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? input.substr(0, dot) : input) +
              ".klb";
    }
    // Opened only after the source has assembled, since opening empties the file; a source error
    // thus leaves an earlier result in place.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    if (!file) return ReportFailure("kalimbra: cannot write " + out);
    return 0;
}

int DisasmCommand(const Args& args) {
    ParsedArgs parsed;
    if (int status = Parse(args, "disasm", "FILE", kDisasmHelp, &parsed); status >= 0) return status;
    const std::string& input = parsed.positional[0];
    LoadedBuffer inputFile = LoadBuffer(input);
    if (!inputFile.ok()) return ReportFailure("kalimbra: " + inputFile.message);
    const std::vector<uint8_t>& bytes = inputFile.bytes;
    // These starting values cover the whole file, which is the range to show when it is bytecode
    // itself.
    size_t offset = 0, length = bytes.size();
    bool applet = assembly::FindAppletScript(bytes.data(), bytes.size(), &offset, &length);
    // Damaged bytecode is shown as far as it goes; anything else is refused.
    if (!applet && (bytes.size() < sizeof bytecode::kSignature ||
                    std::memcmp(bytes.data(), bytecode::kSignature, sizeof bytecode::kSignature) != 0))
        return ReportFailure("kalimbra: " + input + " is neither an applet nor bytecode");
    // At this point the bytes are either the script found in an applet or a file that begins with
    // the bytecode signature. The signature test checks the size first, so that memcmp does not
    // read past the end of a short file.
    std::string text = assembly::Disassemble(bytes.data() + offset, length);
    // Only an applet gets this extra first line; it tells the reader that the text shows part of
    // the named file.
    if (applet) text = "; script of the applet in " + input + "\n" + text;
    if (parsed.output.empty()) {
        std::cout << text;
        return 0;
    }
    // Reached only with -o, after the text is complete, so a refused input does not empty an
    // existing output file.
    std::ofstream file(parsed.output, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) return ReportFailure("kalimbra: cannot write " + parsed.output);
    return 0;
}

}  // namespace kal::frontend
