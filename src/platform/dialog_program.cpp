/*
 * Asks the user something by running zenity or kdialog as a child process and reading its answer.
 * FindDialogProgram picks the program, DialogArguments words the request for it, RunDialog runs
 * the command and collects output and exit status, and PressedButton turns these into a button
 * index. DialogArguments leaves out the program itself, so the caller puts the found path in front
 * before calling RunDialog. The same program and request must go to DialogArguments and
 * PressedButton, because the answer is read according to how the buttons were passed.
 */
#include "platform/dialog_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/termination.h"
#include "platform/text_encoding.h"

namespace kal {

namespace {

bool Executable(const std::string& path) {
    struct stat st;
    // Directories usually pass the X_OK test as well, hence the check for a regular file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a PATH ending in ':' yield one last empty entry, which is skipped below; substr
    // accepts a start equal to the size.
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Only absolute entries count, so the program found does not depend on the current
        // directory.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + name;
            if (Executable(candidate)) return candidate;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "";
}

// The request with its texts as the dialog programs read them (UTF-8);
// paths stay the bytes they are.
DialogRequest WithDisplayTexts(const DialogRequest& request) {
    DialogRequest r = request;
    r.title = ToWindowSystemText(r.title);
    r.text = ToWindowSystemText(r.text);
    if (r.kind == DialogRequest::Entry) r.initial = ToWindowSystemText(r.initial);
    for (std::string& b : r.buttons) b = ToWindowSystemText(b);
    return r;
}

// A glob that matches the pattern's letters in either case ("*.jpg" gives
// "*.[jJ][pP][gG]"): file names keep the case they were saved with.
std::string AnyCase(const std::string& pattern) {
    std::string out;
    for (char c : pattern) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up belong to multi-byte characters in UTF-8 and must not be split into
        // brackets, whatever the locale calls a letter.
        if (std::isalpha(u) && u < 0x80) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

// kdialog reads its values as options when they begin with '-'.
std::string NotAnOption(const std::string& s) { return !s.empty() && s[0] == '-' ? " " + s : s; }

}  // namespace

// zenity is preferred when both are installed. With neither, path is left empty.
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

// The arguments after the program name. Values for zenity are joined to their option with '=', so
// a leading '-' does no harm; kdialog takes them as separate arguments, which is why they pass
// through NotAnOption.
std::vector<std::string> DialogArguments(DialogProgram program, const DialogRequest& request) {
    const DialogRequest r = WithDisplayTexts(request);
    std::vector<std::string> a;
    std::string list, globs;
    for (const std::string& p : r.patterns) list += (list.empty() ? "" : " ") + p;
    for (const std::string& p : r.patterns) globs += (globs.empty() ? "" : " ") + AnyCase(p);
    std::string semicolons;
    // For "*.jpg" and "*.png", list is "*.jpg *.png" and semicolons "*.jpg;*.png"; globs holds the
    // either-case forms. The first two keep the patterns as written, and semicolons is only the
    // label the user sees.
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
                    // A file name may contain zenity's default separator '|', so names come one
                    // per line, the form --separate-output also gives for kdialog.
                    a.push_back("--separator=\n");
                }
                if (!r.initial.empty()) a.push_back("--filename=" + r.initial);
                if (!r.patterns.empty()) {
                    a.push_back("--file-filter=Files (" + semicolons + ") | " + globs);
                    a.push_back("--file-filter=All files (*.*) | *");
                }
                break;
            case DialogRequest::Directory:
                a.push_back("--file-selection");
                a.push_back("--directory");
                // The trailing slash makes zenity open the directory itself; without it the last
                // part would be taken as a name within its parent.
                if (!r.initial.empty())
                    a.push_back("--filename=" + r.initial + (r.initial.back() == '/' ? "" : "/"));
                break;
            case DialogRequest::Message: {
                static const char* kIcons[] = {"", "dialog-information", "dialog-error", "dialog-warning",
                                               "dialog-question"};
                a.push_back("--question");
                a.push_back("--no-markup");
                a.push_back("--switch");  // only our own buttons
                a.push_back("--text=" + r.text);
                // The range check keeps the index inside kIcons; an icon outside 1..4 adds no
                // option.
                if (r.icon >= 1 && r.icon <= 4) a.push_back(std::string("--icon-name=") + kIcons[r.icon]);
                for (const std::string& b : r.buttons) a.push_back("--extra-button=" + b);
                break;
            }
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
            case DialogRequest::Message: {
                // kdialog has no free choice of buttons, so their number selects the dialog: a
                // plain message, yes/no, yes/no/cancel with new labels, or a menu. The icon has an
                // effect only in the first case.
                size_t n = r.buttons.size();
                if (n <= 1) {
                    a.push_back(r.icon == 2 ? "--error" : r.icon == 3 ? "--sorry" : "--msgbox");
                    a.push_back(NotAnOption(r.text));
                    if (n == 1) a.insert(a.end(), {"--ok-label", NotAnOption(r.buttons[0])});
                } else if (n <= 3) {
                    a.push_back(n == 2 ? "--yesno" : "--yesnocancel");
                    a.push_back(NotAnOption(r.text));
                    a.insert(a.end(), {"--yes-label", NotAnOption(r.buttons[0]), "--no-label", NotAnOption(r.buttons[1])});
                    if (n == 3) a.insert(a.end(), {"--cancel-label", NotAnOption(r.buttons[2])});
                } else {
                    a.push_back("--menu");
                    a.push_back(NotAnOption(r.text));
                    // The index is the menu entry's tag, which kdialog prints when the entry is
                    // chosen and PressedButton reads back.
                    for (size_t i = 0; i < n; ++i) a.insert(a.end(), {std::to_string(i), NotAnOption(r.buttons[i])});
                }
                break;
            }
            case DialogRequest::Entry:
                a.push_back(r.password ? "--password" : "--inputbox");
                a.push_back(NotAnOption(r.text));
                if (!r.password) a.push_back(NotAnOption(r.initial));
                break;
        }
    }
    return a;
}

int PressedButton(DialogProgram program, const DialogRequest& request, const DialogOutcome& out) {
    // The labels need the same conversion they had in DialogArguments, or a label with non-ASCII
    // letters might not match what zenity prints.
    const DialogRequest r = WithDisplayTexts(request);
    if (!out.ran) return -1;
    int n = static_cast<int>(r.buttons.size());
    if (program == DialogProgram::Zenity) {
        // zenity names the extra button it was closed with.
        for (int i = 0; i < n; ++i)
            if (out.output == r.buttons[i]) return i;
        // No label matched, as when the window was closed. If two buttons share a label, the first
        // is reported.
        return -1;
    }
    if (n > 3) {
        char* end = nullptr;
        long i = std::strtol(out.output.c_str(), &end, 10);
        // The whole output must be a tag in range: with five buttons "3" gives 3, while "7" or
        // "3x" gives -1.
        return out.accepted && *end == '\0' && i >= 0 && i < n ? static_cast<int>(i) : -1;
    }
    // kdialog answers through its exit status here: 0 for yes or OK, 1 for no, 2 for cancel. The
    // tests on n keep a status without a matching button at -1.
    if (out.accepted) return 0;
    int status = out.status;
    if (n >= 2 && status == 1) return 1;
    if (n == 3 && status == 2) return 2;
    return -1;
}

// Blocks until the program has closed its output and ended. ran stays false if argv is empty or
// the pipe or the start fails. argv[0] must be a path, because posix_spawn does not search PATH.
DialogOutcome RunDialog(const std::vector<std::string>& argv) {
    DialogOutcome out;
    if (argv.empty()) return out;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends from staying open in the child; the copy that dup2 makes as
    // its standard output does not inherit the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Messages on standard error are dropped, so they cannot mix with the answer.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // These pointers refer to argv's own strings, which must stay unchanged until the spawn
    // returns.
    for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
    args.push_back(nullptr);
    // The program starts with the default signal actions, so a signal
    // that ends the player (termination.h) ends it too.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    ResetSignalsForChild(&attr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to go before reading; while it is open, read would never
    // report the end of the output.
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
        // At most 65535 bytes are kept: with 65000 stored, a read of 4096 adds 535. Reading goes
        // on after that, so the child does not block on a full pipe.
        size_t room = 65535 - out.output.size();
        out.output.append(buf, std::min(static_cast<size_t>(n), room));
    }
    close(fds[0]);
    int status = 0;
    // Collects the child so that no zombie remains, and tries again when a signal interrupts the
    // wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit status; -1 keeps it from counting as accepted.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.accepted = out.status == 0;
    while (!out.output.empty() && (out.output.back() == '\n' || out.output.back() == '\r')) out.output.pop_back();
    // With the line ends removed, PressedButton can compare the output with a label directly, and
    // its number check finds nothing after the digits.
    return out;
}

}  // namespace kal
