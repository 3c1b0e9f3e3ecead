// kalimbra: the toolchain's command-line front end.
#include <exception>
#include <iostream>
#include <map>
#include <new>

#include "frontend/frontend.h"

namespace {

// Looks up the first argument in a table of commands, calls the function found with the remaining
// arguments and returns its status. A missing or unknown command prints the usage on standard
// error with status 2, while a request for help prints it on standard output with status 0.
// Exceptions that leave a command become a message and status 1.
const char* kUsage =
    "usage: kalimbra COMMAND [ARGUMENTS]\n"
    "Commands:\n"
    "  build    compile a script into an applet (.kla)\n"
    "  compile  compile a script into bytecode only (.klb)\n"
    "  run      build a script into a temporary applet and play it\n"
    "  attach   make a stand-alone program of the player and an applet\n"
    "  asm      assemble assembly text into bytecode\n"
    "  disasm   show bytecode, or the script of an applet, as assembly text\n"
    "  font     convert a BDF, PCF, TrueType or OpenType font for the player\n"
    "  anim     make an IFF ANIM file of pictures or an animated GIF\n"
    "Run \"kalimbra COMMAND --help\" for the arguments of a command.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace kal::frontend;
    // A new command needs an entry here and its own line in kUsage, as nothing ties the two
    // together.
    const std::map<std::string, int (*)(const Args&)> commands = {
        {"build", BuildCommand},
        {"compile", CompileCommand},
        {"run", RunCommand},
        {"attach", AttachCommand},
        {"asm", AsmCommand},
        {"disasm", DisasmCommand},
        {"font", FontCommand},
        {"anim", AnimCommand},
    };
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::string name = argv[1];
    // Only the first argument is tested, so "build --help" is left to the build command.
    if (name == "--help" || name == "-h" || name == "help") {
        std::cout << kUsage;
        return 0;
    }
    auto it = commands.find(name);
    if (it == commands.end()) {
        std::cerr << "kalimbra: unknown command " << name << "\n" << kUsage;
        return 2;
    }
    // The commands report their own failures; whatever still escapes (an
    // allocation that failed, a library's exception) ends here, said
    // plainly, with the failure status.
    try {
        // argc is at least 2 here, so the range is valid, and empty when the command stands alone.
        return it->second(Args(argv + 2, argv + argc));
    } catch (const std::bad_alloc&) {
        std::cerr << "kalimbra: " << name << ": out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "kalimbra: " << name << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kalimbra: " << name << ": failed\n";
    }
    // Reached only through the handlers above, since the try block itself returns.
    return 1;
}
