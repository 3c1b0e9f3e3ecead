// kalimbra attach: a stand-alone program made of the player and an applet.
#include <iostream>

#include "applet/attach.h"
#include "builder/builder.h"
#include "compiler/player_constants.h"
#include "frontend/frontend.h"
#include "runtime/load_buffer.h"

namespace kal::frontend {

namespace {

// Makes a copy of the player that carries an applet. Usage errors end with status 2 before the
// input is read. The applet's bytes come either from a ready .kla file or from building whatever
// else was named, and both ways end in the same vector. AttachApplet then gets the player's path,
// that vector and the output path, and hands back the reason for a failure, or an empty string on
// success.
const char* kAttachHelp =
    "usage: kalimbra attach [-o PROGRAM] [--player PLAYER] SCRIPT|APPLET\n"
    "Makes a stand-alone program: a copy of the player with the applet\n"
    "appended. SCRIPT (.kls) is built first; an APPLET (.kla) is taken as it\n"
    "is. PROGRAM defaults to the input's name without extension.\n";

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test has to come first: for a string shorter than tail the subtraction would wrap
    // around and compare would throw std::out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int AttachCommand(const Args& args) {
    ParsedArgs parsed;
    std::string problem;
    if (!ParseCommonArgs(args, false, &parsed, &problem)) {
        std::cerr << "kalimbra: " << problem << "\n" << kAttachHelp;
        return 2;
    }
    if (parsed.help) {
        std::cout << kAttachHelp;
        return 0;
    }
    if (std::string problem = OneArgumentProblem("attach", "SCRIPT or APPLET", parsed.positional); !problem.empty()) {
        std::cerr << "kalimbra: " << problem << "\n" << kAttachHelp;
        return 2;
    }
    const std::string& input = parsed.positional[0];
    std::vector<uint8_t> applet;
    // The match is case-sensitive, so "x.KLA" goes to the builder as a script.
    if (EndsWith(input, ".kla")) {
        LoadedBuffer file = LoadBuffer(input);
        if (!file.ok()) return ReportFailure("kalimbra: " + file.message);
        applet = std::move(file.bytes);
    } else {
        builder::BuildOptions options;
        options.compile.constants = &compiler::PlayerConstants();
        builder::BuildResult built = builder::BuildApplet(input, options);
        if (!built.ok()) return ReportFailure(built.error->Format());
        applet = std::move(built.applet);
    }
    std::string out = parsed.output;
    if (out.empty()) {
        size_t slash = input.find_last_of('/');
        size_t dot = input.find_last_of('.');
        // A dot counts only after the last slash: "demo/a.kls" gives "demo/a", but "v1.2/tool" has
        // its dot in the folder and gives "v1.2/tool.run". The added ".run" keeps the program's
        // name apart from the input's.
        out = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? input.substr(0, dot)
                                                                                          : input + ".run";
    }
    std::string player = parsed.player.empty() ? DefaultPlayerPath() : parsed.player;
    std::string why = applet::AttachApplet(player, applet, out);
    if (!why.empty()) return ReportFailure("kalimbra: " + why);
    return 0;
}

}  // namespace kal::frontend
