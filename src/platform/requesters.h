// The modal requesters: the system requester (a message with buttons) and
// the file, path and string requesters. While one is open RequesterOpen is
// set, so the main thread keeps the display window painted.
//
// On a window system the system requester is a message box; the other
// three run the desktop's own dialog program (zenity, else kdialog). When
// none exists they print why on standard error and report "cancelled".
// The headless backend answers them from its event script.
#pragma once

#include <string>
#include <vector>

namespace kal {

// kind 0 OK|Cancel, 1 Yes|No, 2 Yes|No|Cancel, 3 OK, 4 the labels of
// `buttons` separated by '|'. icon: 1 information, 2 error, 3 warning,
// 4 question. Results: kind 0: 1 OK, else 0; kind 1: 1 Yes, else 0; kind 2:
// 1 Yes, 2 No, 0 Cancel; kind 3: 0; kind 4: the rightmost button and
// closing give 0, the others their position 1, 2, ... from the left.
int SystemRequester(const char* title, const char* text, const char* buttons, int kind,
                    int defaultButton, int icon);

struct FileChoice {
    std::string directory;           // with a trailing '/'
    std::vector<std::string> names;  // one unless multiSelect
};
// 1 with the choice, 0 when cancelled, -1 on exhaustion.
int FileRequester(const char* title, const char* initialPath, const char* pattern, bool save,
                  bool multiSelect, FileChoice* out);
int PathRequester(const char* title, const char* initialPath, std::string* out);
// result: 1025 bytes; maxLength <= 0: no limit. 1 OK, 0 Cancel, -1.
int StringRequester(const char* title, const char* text, const char* defaultText, char result[1025],
                    int maxLength, bool password, bool numeric);

// --- the rules, for the requesters and their tests ---

// The result of a system requester of that kind when the button with that
// index (0 = leftmost) was pressed, -1 = closed.
int SystemRequesterResult(int kind, int pressed, int buttonCount);
// The labels of a kind (kinds 0..3) or of a '|'-separated text (kind 4).
std::vector<std::string> RequesterButtons(int kind, const char* buttons);

// The file filter of a pattern: "" / "*" / "#?" give none (all files);
// "jpg|png" gives {"*.jpg", "*.png"} (no dot added to ".x" elements).
std::vector<std::string> FilePatterns(const char* pattern);
// "Files (*.jpg;*.png)" for those patterns.
std::string FileFilterName(const std::vector<std::string>& patterns);

// Whether a numeric string requester accepts the text: empty, ".", "-",
// "-.", or an optional '-' followed by digits with at most one '.'.
bool IsNumericEntry(const std::string& text);
// The text as typed keystroke by keystroke into a numeric field: every
// character whose addition would break the rule is refused.
std::string FilterNumericEntry(const std::string& typed);

}  // namespace kal
