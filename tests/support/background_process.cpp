/*
 * Starts a program with fork and execve and follows it by its process id until it is reaped. pid_
 * stays negative when fork fails, and status_ stays negative until Wait has collected the exit;
 * after that neither Signal nor the destructor touches the id. The free functions read /proc
 * instead, so they also work for processes the test did not start itself.
 */
#include "support/background_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kal::test {

namespace {

// The parent id and state of a process from /proc/<pid>/stat.
bool ReadStat(pid_t pid, long* parent, char* state) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    char line[512];
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // The name in parentheses may itself hold spaces and parentheses, so parsing starts after the
    // last one: "7 (a) b) S 3" gives state S and parent 3.
    const char* close = std::strrchr(line, ')');
    return close && std::sscanf(close + 1, " %c %ld", state, parent) == 2;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options,
                                     const std::string& outputFile) {
    std::vector<std::string> envStore;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const auto& extra : options.env) replaced = replaced || nameOf(extra) == nameOf(entry);
        if (!replaced) envStore.push_back(entry);
    }
    for (const auto& e : options.env) envStore.push_back(e);
    std::vector<char*> envp;
    // The pointers are taken once envStore has stopped growing, since a push_back could move the
    // strings. The arrays are built before fork, so the child need not build them.
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore(argv);
    std::vector<char*> args;
    for (auto& a : argStore) args.push_back(a.data());
    args.push_back(nullptr);
    std::string out = outputFile.empty() ? "/dev/null" : outputFile;
    pid_ = fork();
    if (pid_ == 0) {
        int in = open("/dev/null", O_RDONLY);
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || fd < 0) _exit(126);
        dup2(in, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        // The test's own signal mask and actions are not the program's.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) _exit(126);
        // execve does not search PATH, so argv[0] has to be a path. It returns only on failure,
        // which Wait then reports as 127; 126 stands for a failed step before it.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
}

BackgroundProcess::~BackgroundProcess() {
    if (pid_ <= 0 || status_ >= 0) return;
    kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
}

// A reaped id may be given to another process, hence the check of status_.
bool BackgroundProcess::Signal(int sig) { return pid_ > 0 && status_ < 0 && kill(pid_, sig) == 0; }

bool BackgroundProcess::Wait(int timeoutMs) {
    if (pid_ <= 0) return false;
    if (status_ >= 0) return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int raw = 0;
        pid_t r = waitpid(pid_, &raw, WNOHANG);
        if (r == pid_) {
            signal_ = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
            // A program ended by SIGTERM (15) gives signal_ 15 and status_ 143.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + signal_;
            return true;
        }
        // The check follows waitpid, so a timeout of 0 still polls once, and a Wait that timed out
        // can be repeated.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<pid_t> ChildProcesses(pid_t pid) {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        pid_t p = static_cast<pid_t>(std::atol(e->d_name));
        long parent = 0;
        char state = 0;
        // A process that ended after readdir listed it has no stat file to open and is skipped.
        if (ReadStat(p, &parent, &state) && parent == pid && state != 'Z') children.push_back(p);
    }
    closedir(proc);
    return children;
}

bool ProcessRuns(pid_t pid) {
    long parent = 0;
    char state = 0;
    return ReadStat(pid, &parent, &state) && state != 'Z';
}

bool WaitFor(int timeoutMs, const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace kal::test
