// The requesters: the message box of the window system for the system
// requester, the dialog program for files, paths and strings, and the
// event script's answers under the headless backend.
#include "platform/requesters.h"

#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/dialog_program.h"
#include "platform/platform_state.h"
#include "platform/termination.h"

namespace kal {

namespace {

// RequesterOpen for the lifetime of a requester.
struct RequesterGuard {
    // A plain flag, not a count: an inner guard would clear it while the outer requester is still
    // open, so guards must not be nested.
    RequesterGuard() { RequesterOpen = 1; }
    ~RequesterGuard() { RequesterOpen = 0; }
};

// 1 with the answer, 0 when cancelled.
int Ask(const DialogRequest& request, std::string* answer) {
    // Tries the scripted answer first, so that no dialog program is looked for when the backend
    // supplies one. Every path that returns 0 leaves the answer unwritten, and the guard clears
    // the flag on each return.
    RequesterGuard open;
    std::string scripted;
    if (TheBackend()->ScriptedAnswer(&scripted)) {
        // An empty scripted answer cancels just as the word does, so a script cannot confirm an
        // empty entry.
        if (scripted.empty() || scripted == "cancel") return 0;
        *answer = scripted;
        return 1;
    }
    if (TerminationSignal()) return 0;  // the player is ending: no new dialog
    std::string path;
    DialogProgram program = FindDialogProgram(&path);
    if (program == DialogProgram::None) {
        std::fprintf(stderr, "No dialog program (zenity or kdialog) is installed: the requester \"%s\" "
                             "counts as cancelled\n", request.title.c_str());
        return 0;
    }
    // The program's own path goes first, as its argument zero, followed by the options for this
    // request.
    std::vector<std::string> argv{path};
    for (std::string& a : DialogArguments(program, request)) argv.push_back(std::move(a));
    DialogOutcome outcome = RunDialog(argv);
    if (!outcome.ran) {
        std::fprintf(stderr, "Cannot start %s: the requester counts as cancelled\n", path.c_str());
        return 0;
    }
    // The dialog ran but the user did not confirm it, so its output is ignored.
    if (!outcome.accepted) return 0;
    *answer = outcome.output;
    return 1;
}

// Cuts at newlines and bars alike and drops empty parts, so a trailing newline adds no path:
// "/a/x\n/a/y\n" gives two parts.
std::vector<std::string> SplitAnswer(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t cut = text.find_first_of("\n|", start);
        std::string part = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!part.empty()) parts.push_back(part);
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return parts;
}

}  // namespace

int SystemRequester(const char* title, const char* text, const char* buttons, int kind,
                    int defaultButton, int icon) {
    // Any unknown kind is treated as custom labels, which keeps the later choices by kind to the
    // five known cases.
    if (kind < 0 || kind > 4) kind = 4;
    MessageBoxSpec request;
    request.title = title ? title : "";
    request.text = text ? text : "";
    request.buttons = RequesterButtons(kind, buttons);
    request.icon = icon;
    int n = static_cast<int>(request.buttons.size());
    // The caller counts buttons from 1, the message box from 0. Values out of range fall back to
    // the leftmost button: with Yes|No, 2 selects index 1 while 3 exceeds the count and gives 0.
    if (kind == 4) request.defaultButton = (defaultButton >= 1 && defaultButton <= n) ? defaultButton - 1 : 0;
    else request.defaultButton = (defaultButton == 2 || defaultButton == 3) && defaultButton <= n ? defaultButton - 1 : 0;
    // Index of the button that Escape stands for: Cancel in kinds 0 and 2, the single OK in kind
    // 3. Yes|No and custom labels name none, hence -1.
    request.escapeButton = kind == 0 ? 1 : kind == 2 ? 2 : kind == 3 ? 0 : -1;
    RequesterGuard open;
    // Blocks until the box is answered; the index that comes back, or -1 for a closed box, is then
    // turned into the script's result by kind.
    int pressed = TheBackend()->ShowMessageBox(request);
    return SystemRequesterResult(kind, pressed, n);
}

int FileRequester(const char* title, const char* initialPath, const char* pattern, bool save,
                  bool multiSelect, FileChoice* out) {
    DialogRequest r;
    r.kind = save ? DialogRequest::SaveFile : DialogRequest::OpenFile;
    r.title = title ? title : "";
    r.initial = initialPath ? initialPath : "";
    r.patterns = FilePatterns(pattern);
    // Saving always asks for one name, even if the caller wanted several.
    r.multiple = multiSelect && !save;
    std::string answer;
    if (!Ask(r, &answer)) return 0;
    std::vector<std::string> paths = SplitAnswer(answer);
    // Must come before the resize and the use of paths[0] below: an answer made only of separators
    // leaves no path and counts as cancelled.
    if (paths.empty()) return 0;
    if (!r.multiple) paths.resize(1);
    out->names.clear();
    // The first path supplies the directory for the whole choice, and each path then keeps only
    // what follows its last slash. "/home/x.png" gives "/home/" and "x.png"; a path without a
    // slash gives an empty directory.
    size_t slash = paths[0].rfind('/');
    out->directory = slash == std::string::npos ? "" : paths[0].substr(0, slash + 1);
    for (const std::string& p : paths) {
        size_t s = p.rfind('/');
        out->names.push_back(s == std::string::npos ? p : p.substr(s + 1));
    }
    return 1;
}

int PathRequester(const char* title, const char* initialPath, std::string* out) {
    DialogRequest r;
    r.kind = DialogRequest::Directory;
    r.title = title ? title : "";
    r.initial = initialPath ? initialPath : "";
    std::string answer;
    // Unlike the file requester, the answer is taken whole and not split; the output stays
    // untouched on cancel.
    if (!Ask(r, &answer)) return 0;
    *out = answer;
    return 1;
}

int StringRequester(const char* title, const char* text, const char* defaultText, char result[1025],
                    int maxLength, bool password, bool numeric) {
    DialogRequest r;
    r.kind = DialogRequest::Entry;
    r.title = title ? title : "";
    r.text = text ? text : "";
    r.initial = defaultText ? defaultText : "";
    r.password = password;
    std::string answer;
    if (!Ask(r, &answer)) return 0;
    // The dialog accepts any text, so the numeric rule is applied afterwards, as if the answer had
    // been typed into a numeric field.
    if (numeric) answer = FilterNumericEntry(answer);
    else if (maxLength > 0 && static_cast<int>(answer.size()) > maxLength) answer.resize(maxLength);
    // Caps the text at 1024 bytes whatever the limit above allowed, so that it and its terminating
    // zero fit the 1025-byte result.
    if (answer.size() > 1024) answer.resize(1024);
    std::memcpy(result, answer.c_str(), answer.size() + 1);
    return 1;
}

}  // namespace kal
