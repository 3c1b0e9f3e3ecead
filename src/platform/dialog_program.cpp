#include "platform/dialog_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace kal {

namespace {

bool Executable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + name;
            if (Executable(candidate)) return candidate;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "";
}

// kdialog reads its values as options when they begin with '-'.
std::string NotAnOption(const std::string& s) { return !s.empty() && s[0] == '-' ? " " + s : s; }

}  // namespace

DialogProgram FindDialogProgram(std::string* path) {
    std::string p = FindOnPath("zenity");
    if (!p.empty()) {
        *path = p;
        return DialogProgram::Zenity;
    }
    p = FindOnPath("kdialog");
    if (!p.empty()) {
        *path = p;
        return DialogProgram::KDialog;
    }
    path->clear();
    return DialogProgram::None;
}

std::vector<std::string> DialogArguments(DialogProgram program, const DialogRequest& r) {
    std::vector<std::string> a;
    std::string list;
    for (const std::string& p : r.patterns) list += (list.empty() ? "" : " ") + p;
    std::string semicolons;
    for (const std::string& p : r.patterns) semicolons += (semicolons.empty() ? "" : ";") + p;
    if (program == DialogProgram::Zenity) {
        a.push_back("--title=" + r.title);
        switch (r.kind) {
            case DialogRequest::OpenFile:
            case DialogRequest::SaveFile:
                a.push_back("--file-selection");
                if (r.kind == DialogRequest::SaveFile) {
                    a.push_back("--save");
                    a.push_back("--confirm-overwrite");
                }
                if (r.multiple) {
                    a.push_back("--multiple");
                    a.push_back("--separator=\n");
                }
                if (!r.initial.empty()) a.push_back("--filename=" + r.initial);
                if (!r.patterns.empty()) {
                    a.push_back("--file-filter=Files (" + semicolons + ") | " + list);
                    a.push_back("--file-filter=All files (*.*) | *");
                }
                break;
            case DialogRequest::Directory:
                a.push_back("--file-selection");
                a.push_back("--directory");
                if (!r.initial.empty())
                    a.push_back("--filename=" + r.initial + (r.initial.back() == '/' ? "" : "/"));
                break;
            case DialogRequest::Entry:
                a.push_back("--entry");
                a.push_back("--text=" + r.text);
                a.push_back("--entry-text=" + r.initial);
                if (r.password) a.push_back("--hide-text");
                break;
        }
    } else if (program == DialogProgram::KDialog) {
        a.push_back("--title");
        a.push_back(NotAnOption(r.title));
        switch (r.kind) {
            case DialogRequest::OpenFile:
            case DialogRequest::SaveFile:
                a.push_back(r.kind == DialogRequest::SaveFile ? "--getsavefilename" : "--getopenfilename");
                a.push_back(r.initial.empty() ? "." : NotAnOption(r.initial));
                if (!r.patterns.empty()) a.push_back("Files (" + list + ")");
                if (r.multiple) {
                    a.push_back("--multiple");
                    a.push_back("--separate-output");
                }
                break;
            case DialogRequest::Directory:
                a.push_back("--getexistingdirectory");
                a.push_back(r.initial.empty() ? "." : NotAnOption(r.initial));
                break;
            case DialogRequest::Entry:
                a.push_back(r.password ? "--password" : "--inputbox");
                a.push_back(NotAnOption(r.text));
                if (!r.password) a.push_back(NotAnOption(r.initial));
                break;
        }
    }
    return a;
}

DialogOutcome RunDialog(const std::vector<std::string>& argv) {
    DialogOutcome out;
    if (argv.empty()) return out;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return out;
    }
    out.ran = true;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size_t room = 65535 - out.output.size();
        out.output.append(buf, std::min(static_cast<size_t>(n), room));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    out.accepted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    while (!out.output.empty() && (out.output.back() == '\n' || out.output.back() == '\r')) out.output.pop_back();
    return out;
}

}  // namespace kal
