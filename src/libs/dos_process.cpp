#include "libs/dos_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <cerrno>

namespace kal {
namespace {

// /bin/sh -c script, with argument as $1 when given.
bool SpawnShell(const char* script, const char* argument, pid_t* pid) {
    const char* argv[] = {"sh", "-c", script, argument ? "sh" : nullptr, argument, nullptr};
    return ::posix_spawn(pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0;
}

void Wait(pid_t pid) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool CommandProgram(const std::string& line, std::string* program) {
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        if (close == std::string::npos) return false;
        *program = line.substr(1, close - 1);
        return true;
    }
    *program = line.substr(0, line.find(' '));
    return true;
}

bool RunAndWait(const std::string& line) {
    pid_t pid;
    if (!SpawnShell(line.c_str(), nullptr, &pid)) return false;
    Wait(pid);
    return true;
}

bool RunDetached(const std::string& line) {
    pid_t pid;
    // The first shell starts the program in the background and ends at
    // once; the program is then adopted by the system. "$1" hands the line
    // on without quoting it again.
    if (!SpawnShell("sh -c \"$1\" &", line.c_str(), &pid)) return false;
    Wait(pid);
    return true;
}

}  // namespace kal
