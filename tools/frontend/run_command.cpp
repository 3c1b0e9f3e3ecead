// kalimbra run: build to a temporary applet and play it.
#include <cstdlib>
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
    "Builds SCRIPT into a temporary applet next to it (a hidden file, removed\n"
    "afterwards) and starts the player on it; the arguments after SCRIPT are\n"
    "passed to the player. The player is\n"
    "kalimbra-player next to this program unless --player names another.\n"
    "The exit status is the player's.\n";

// Creates a new file from pattern (ending in "XXXXXX.kla") and writes bytes.
bool WriteTemporary(const std::string& pattern, const std::vector<uint8_t>& bytes, std::string* path) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = close(fd) == 0 && done == bytes.size();
    if (!ok) unlink(name.data());
    *path = name.data();
    return ok;
}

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
    builder::BuildResult built = builder::BuildApplet(script, options);
    if (!built.ok()) return ReportFailure(built.error->Format());

    // The applet goes next to the script, so that files its declarations
    // leave on disk are found the way the built applet finds them; when the
    // script's directory is not writable, into a private temporary directory.
    std::string base = script.substr(script.find_last_of('/') + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    size_t slash = script.find_last_of('/');
    std::string scriptDir = slash == std::string::npos ? "." : script.substr(0, slash == 0 ? 1 : slash);
    std::string dir;  // a temporary directory to remove afterwards, if one was made
    std::string applet;
    if (!WriteTemporary(scriptDir + "/." + base + "-XXXXXX.kla", built.applet, &applet)) {
        const char* tmp = std::getenv("TMPDIR");
        std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalimbra-run-XXXXXX";
        std::vector<char> dirName(dirTemplate.begin(), dirTemplate.end());
        dirName.push_back('\0');
        if (!mkdtemp(dirName.data())) return ReportFailure("kalimbra: cannot create a temporary directory");
        dir = dirName.data();
        if (!WriteTemporary(dir + "/" + base + "-XXXXXX.kla", built.applet, &applet)) {
            rmdir(dir.c_str());
            return ReportFailure("kalimbra: cannot write a temporary applet");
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
    if (!dir.empty()) rmdir(dir.c_str());
    return status;
}

}  // namespace kal::frontend
