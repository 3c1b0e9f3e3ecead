// Runs the desktop's dialog program (zenity, else kdialog) for a requester:
// started with posix_spawn and a pipe for its answer, never through a
// shell, so no text of the script is ever interpreted as a command.
#pragma once

#include <string>
#include <vector>

namespace kal {

enum class DialogProgram { None, Zenity, KDialog };

// The first of zenity and kdialog found on PATH.
DialogProgram FindDialogProgram(std::string* path);

struct DialogOutcome {
    bool ran = false;       // the program could be started
    bool accepted = false;  // it ended with status 0
    int status = -1;        // its exit status
    std::string output;     // its standard output, without the final line feed
};

// Runs argv (argv[0] = the program's path) and collects its answer
// (at most 65535 bytes).
DialogOutcome RunDialog(const std::vector<std::string>& argv);

struct DialogRequest {
    enum Kind { OpenFile, SaveFile, Directory, Entry, Message } kind = Entry;
    std::string title;
    std::string text;          // Entry: the prompt
    std::string initial;       // path or default text
    std::vector<std::string> patterns;  // "*.jpg", ...
    bool multiple = false;
    bool password = false;
    std::vector<std::string> buttons;  // Message: the labels, left to right
    int icon = 0;                      // Message: 1 information, 2 error, 3 warning, 4 question
};

// The argument vector for the program (without argv[0]).
std::vector<std::string> DialogArguments(DialogProgram program, const DialogRequest& request);

// The button (index from the left) a message dialog's outcome names, -1
// when it was closed.
int PressedButton(DialogProgram program, const DialogRequest& request, const DialogOutcome& outcome);

}  // namespace kal
