// kalimbra run: build and play in one step, exactly as "kalimbra build"
// followed by the player on the built applet would: the applet is written
// next to the script (under a hidden name of its own, removed afterwards),
// so the player runs in the script's folder and the script's relative
// file names, read or written, mean what they mean there.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "builder/builder.h"
#include "compiler/player_constants.h"
#include "frontend/frontend.h"

namespace kal::frontend {

namespace {

const char* kRunHelp =
    "usage: kalimbra run [--player PLAYER] SCRIPT [PLAYER-ARGUMENTS...]\n"
    "Builds SCRIPT and plays it, as \"kalimbra build\" and the player would:\n"
    "the applet is written next to SCRIPT under a hidden temporary name and\n"
    "removed when the player ends, so the script's files are found (and\n"
    "written) in its own folder. The arguments after SCRIPT are passed to\n"
    "the player. SIGINT and SIGTERM are passed on to the player. The player\n"
    "is kalimbra-player next to this program unless --player names another.\n"
    "The exit status is the player's.\n";

volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_signal = 0;

// A signal sent to this process alone is passed on; one from the terminal
// (Ctrl+C) reached the player's process group already.
void Forward(int sig, siginfo_t* info, void*) {
    g_signal = sig;
    bool sentByProcess = info && (info->si_code == SI_USER || info->si_code == SI_QUEUE);
    if (g_child > 0 && sentByProcess) kill(static_cast<pid_t>(g_child), sig);
}

void InstallForwarding() {
    struct sigaction sa {};
    sa.sa_sigaction = Forward;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// The folder of path with its trailing '/', or "" for the current one.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    return base;
}

// Writes the applet to a new file next to the script; its path, or "" with
// the reason in *why.
std::string WriteTemporaryApplet(const std::string& script, const std::vector<uint8_t>& bytes, std::string* why) {
    // Hidden, and ending in the name "kalimbra build" gives the applet, so
    // that what the player and the script say of it reads the same.
    const std::string suffix = "." + BaseName(script) + ".kla";
    std::string name = FolderOf(script) + ".XXXXXX" + suffix;
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    int fd = mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        *why = "cannot write an applet next to " + script + ": " + std::strerror(errno);
        return "";
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = close(fd) == 0 && done == bytes.size();
    if (!ok) {
        unlink(path.data());
        *why = std::string("cannot write ") + path.data();
        return "";
    }
    return path.data();
}

// Runs the player and waits for it; its exit status (128 + signal when a
// signal ended it).
int Play(const std::string& player, std::vector<std::string> argv) {
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t self = getpid();
    pid_t child = fork();
    if (child == 0) {
        // A kalimbra that goes away without passing a signal on (killed
        // outright) still takes the player with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != self) _exit(127);
        execv(player.c_str(), cargv.data());
        std::cerr << "kalimbra: cannot start " << player << ": " << std::strerror(errno) << "\n";
        _exit(127);
    }
    if (child < 0) {
        std::cerr << "kalimbra: cannot start " << player << ": " << std::strerror(errno) << "\n";
        return 127;
    }
    g_child = child;
    if (int sig = g_signal) kill(child, sig);  // came before the player existed
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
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
        std::cerr << "kalimbra: " << (parsed.positional.empty() ? "no script named" : "run takes no -o") << "\n"
                  << kRunHelp;
        return 2;
    }
    const std::string& script = parsed.positional[0];
    builder::BuildOptions options;
    options.compile.constants = &compiler::PlayerConstants();
    builder::BuildResult built = builder::BuildApplet(script, options);
    if (!built.ok()) return ReportFailure(built.error->Format());

    // Signals that come while the applet exists reach the player, and the
    // applet is removed whatever ends it.
    InstallForwarding();
    std::string why;
    std::string applet = WriteTemporaryApplet(script, built.applet, &why);
    if (applet.empty()) return ReportFailure("kalimbra: " + why);
    std::string player = parsed.player.empty() ? DefaultPlayerPath() : parsed.player;
    std::vector<std::string> argv = {player, applet};
    argv.insert(argv.end(), parsed.positional.begin() + 1, parsed.positional.end());
    int status = Play(player, argv);
    unlink(applet.c_str());
    if (int sig = g_signal) {
        // Ended by a signal: end by it too, so the caller sees why.
        signal(sig, SIG_DFL);
        raise(sig);
    }
    return status;
}

}  // namespace kal::frontend
