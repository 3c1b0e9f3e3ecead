/*
 * Sorts command-line arguments into shared options and positional ones, and supplies the small
 * helpers around that: the wording for a wrong argument count, the player's path and the failure
 * exit status. The parser does not check how many positionals it got; that is left to
 * OneArgumentProblem.
 */
#include <iostream>
#include <unistd.h>

#include "frontend/frontend.h"

namespace kal::frontend {

bool ParseCommonArgs(const Args& args, bool stopAtFirstPositional, ParsedArgs* out, std::string* problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Once the first positional is in, the rest passes through untouched, even "-o" or
        // "--help".
        if (!out->positional.empty() && stopAtFirstPositional) {
            out->positional.push_back(a);
            continue;
        }
        if (a == "--help" || a == "-h") {
            out->help = true;
        } else if (a == "-o" || a == "--output" || a == "--player") {
            if (i + 1 >= args.size()) {
                *problem = a + " needs a value";
                return false;
            }
            (a == "--player" ? out->player : out->output) = args[++i];
        } else if (a.size() > 1 && a[0] == '-' && out->positional.empty()) {
            *problem = "unknown option " + a;
            return false;
        } else {
            // Unknown dash words after a positional also land here: "prog -x" gives two
            // positionals.
            out->positional.push_back(a);
        }
    }
    return true;
}

std::string OneArgumentProblem(const std::string& command, const std::string& what,
                               const std::vector<std::string>& positional) {
    if (positional.size() == 1) return "";
    if (positional.empty()) return command + " needs a " + what;
    return command + " takes one " + what + ", " + std::to_string(positional.size()) + " were given";
}

std::string DefaultPlayerPath() {
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "kalimbra-player";
    std::string self(buf, static_cast<size_t>(n));
    size_t slash = self.find_last_of('/');
    // The player is expected beside this program: "/opt/bin/kalimbra" gives
    // "/opt/bin/kalimbra-player".
    return self.substr(0, slash + 1) + "kalimbra-player";
}

int ReportFailure(const std::string& text) {
    std::cerr << text << "\n";
    return 1;
}

}  // namespace kal::frontend
