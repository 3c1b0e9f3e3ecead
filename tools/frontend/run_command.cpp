// kalimbra run: build to a temporary applet and play it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

#include "builder/builder.h"
#include "compiler/player_constants.h"
#include "frontend/frontend.h"

namespace kal::frontend {

namespace {

const char* kRunHelp =
    "usage: kalimbra run [--player PLAYER] SCRIPT [PLAYER-ARGUMENTS...]\n"
    "Builds SCRIPT into a temporary applet (SCRIPT's name with .kla, in a\n"
    "private temporary directory) and starts the player on it; the arguments\n"
    "after SCRIPT are passed to the player. Every declared file is linked\n"
    "into that applet, so files are read where the script is. The player is\n"
    "kalimbra-player next to this program unless --player names another.\n"
    "The exit status is the player's.\n";

}  // namespace

int RunCommand(const Args& args) {
    ParsedArgs parsed;
    std::string problem;
    if (!ParseCommonArgs(args, true, &parsed, &problem)) {
        std::cerr << "kalimbra: " << problem << "\n" << kRunHelp;
        return 2;
    }
    if (parsed.help && parsed.positional.empty()) {
        std::cout << kRunHelp;
        return 0;
    }
    if (parsed.positional.empty() || !parsed.output.empty()) {
        std::cerr << kRunHelp;
        return 2;
    }
    const std::string& script = parsed.positional[0];
    builder::BuildOptions options;
    options.compile.constants = &compiler::PlayerConstants();
    // The applet runs from a temporary directory: files the script leaves on
    // disk would be looked for there, so they travel inside the applet.
    options.linkEverything = true;
    builder::BuildResult built = builder::BuildApplet(script, options);
    if (!built.ok()) return ReportFailure(built.error->Format());

    // The applet lives next to nothing else: a private temporary directory.
    const char* tmp = std::getenv("TMPDIR");
    std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalimbra-run-XXXXXX";
    std::vector<char> dirName(dirTemplate.begin(), dirTemplate.end());
    dirName.push_back('\0');
    if (!mkdtemp(dirName.data())) return ReportFailure("kalimbra: cannot create a temporary directory");
    std::string dir = dirName.data();
    // Named after the script, so that the player's messages name it.
    std::string base = script.substr(script.find_last_of('/') + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    std::string applet = dir + "/" + base + ".kla";
    {
        std::ofstream out(applet, std::ios::binary);
        out.write(reinterpret_cast<const char*>(built.applet.data()), static_cast<std::streamsize>(built.applet.size()));
        if (!out) {
            rmdir(dir.c_str());
            return ReportFailure("kalimbra: cannot write " + applet);
        }
    }

    std::string player = parsed.player.empty() ? DefaultPlayerPath() : parsed.player;
    std::vector<std::string> argv = {player, applet};
    argv.insert(argv.end(), parsed.positional.begin() + 1, parsed.positional.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int status = 127;
    pid_t child = fork();
    if (child == 0) {
        execv(player.c_str(), cargv.data());
        std::cerr << "kalimbra: cannot start " << player << "\n";
        _exit(127);
    }
    if (child > 0) {
        int raw = 0;
        while (waitpid(child, &raw, 0) < 0) {
        }
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else {
        std::cerr << "kalimbra: cannot start " << player << "\n";
    }
    unlink(applet.c_str());
    rmdir(dir.c_str());
    return status;
}

}  // namespace kal::frontend
