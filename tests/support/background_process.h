// A program started in the background for tests that act on it while it
// runs (signals, the processes it starts): its output goes to a file.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run_process.h"

namespace kal::test {

class BackgroundProcess {
public:
    // Standard output and error both go to outputFile ("" = /dev/null).
    BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options,
                      const std::string& outputFile = "");
    // Kills the program if it still runs.
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool Signal(int sig);
    // Waits up to timeoutMs for the program to end; true when it ended.
    bool Wait(int timeoutMs);
    // After Wait: the exit code, or 128 + the signal that ended it.
    int exitStatus() const { return status_; }
    // Whether the signal that ended it was sig.
    bool EndedBySignal(int sig) const { return signal_ == sig; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    int signal_ = 0;
};

// The process ids of pid's children (from /proc), zombies left out.
std::vector<pid_t> ChildProcesses(pid_t pid);
// Whether a process with that id runs (and is not a zombie).
bool ProcessRuns(pid_t pid);
// Polls condition every 50 ms for up to timeoutMs; its last value.
bool WaitFor(int timeoutMs, const std::function<bool()>& condition);

}  // namespace kal::test
