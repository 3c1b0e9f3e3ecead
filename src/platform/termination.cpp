#include "platform/termination.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace kal {

namespace {

std::atomic<int> g_signal{0};
std::atomic<TerminationFn> g_handler{nullptr};
std::atomic<bool> g_installed{false};

// After the signal: this long for the shutdown to run its course, and this
// long before a child that ignores SIGTERM (SDL's message box process
// inherits the blocked mask) is killed.
constexpr int kGraceMs = 3000;
constexpr int kStepMs = 100;
constexpr int kTermMs = 300;

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Blocks until a termination signal comes.
int WaitForSignal(const sigset_t& set) {
    for (;;) {
        int got = 0;
        if (sigwait(&set, &got) == 0) return got;
    }
}

// Waits up to ms for another termination signal; 0 when none came.
int WaitForSignal(const sigset_t& set, int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    for (;;) {
        int sig = sigtimedwait(&set, nullptr, &t);
        if (sig > 0) return sig;
        if (errno != EINTR) return 0;
    }
}

// Ends the process by the signal's default action, from any thread, so
// that the parent sees the signal whichever way the end came.
[[noreturn]] void EndBySignal(int sig) {
    std::fflush(nullptr);
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void Watch() {
    const sigset_t set = TerminationSet();
    int sig = WaitForSignal(set);
    g_signal = sig;
    if (TerminationFn fn = g_handler) fn();
    for (int waited = 0; waited < kGraceMs; waited += kStepMs) {
        SignalChildProcesses(waited < kTermMs ? SIGTERM : SIGKILL);
        if (int again = WaitForSignal(set, kStepMs)) {
            SignalChildProcesses(SIGKILL);
            EndBySignal(again);
        }
    }
    std::fprintf(stderr, "The player did not end within %d ms of the signal; ending it now\n", kGraceMs);
    SignalChildProcesses(SIGKILL);
    EndBySignal(sig);
}

// The parent process id field of /proc/<pid>/stat, and whether the
// process is a zombie; false when it cannot be read.
bool ReadStat(const char* pid, long* parent, bool* zombie) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    FILE* f = std::fopen(path, "re");
    if (!f) return false;
    char line[512];
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // The command name stands in parentheses and may hold anything.
    const char* close = std::strrchr(line, ')');
    if (!close) return false;
    char state = 0;
    if (std::sscanf(close + 1, " %c %ld", &state, parent) != 2) return false;
    *zombie = state == 'Z';
    return true;
}

}  // namespace

void InstallTerminationHandling() {
    if (g_installed.exchange(true)) return;
    sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Watch).detach();
}

int TerminationSignal() { return g_signal; }

void SetTerminationHandler(TerminationFn fn) { g_handler = fn; }

int SignalChildProcesses(int sig) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    const long self = static_cast<long>(getpid());
    int count = 0;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        long parent = 0;
        bool zombie = false;
        if (!ReadStat(e->d_name, &parent, &zombie) || parent != self || zombie) continue;
        if (kill(static_cast<pid_t>(std::atol(e->d_name)), sig) == 0) ++count;
    }
    closedir(proc);
    return count;
}

void ResetSignalsForChild(posix_spawnattr_t* attr) {
    sigset_t none, defaults = TerminationSet();
    sigemptyset(&none);
    posix_spawnattr_setsigmask(attr, &none);
    posix_spawnattr_setsigdefault(attr, &defaults);
    posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

void FinishTermination() {
    if (int sig = g_signal) EndBySignal(sig);
}

}  // namespace kal
