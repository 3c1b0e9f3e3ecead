// Runs a program as a child process for end-to-end tests and collects what
// a user would see: standard output, standard error and the exit status.
#pragma once

#include <string>
#include <vector>

namespace kal::test {

struct ProcessResult {
    int exitStatus = -1;   // exit code, or 128 + signal number
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::string workingDir;                // empty: inherit
    std::vector<std::string> env;          // extra NAME=VALUE entries
    std::string stdinText;
    int timeoutSeconds = 60;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Path of an executable the build made (in the build's bin directory).
std::string BinPath(const std::string& name);

}  // namespace kal::test
