// The requesters' rules: button sets and results, file filters and the
// numeric entry check.
#include <cctype>
#include <cstring>

#include "platform/requesters.h"

namespace kal {

// Kinds 0 to 3 ignore the text. For the others every bar starts a new label and empty labels are
// kept, so a null text still gives one empty label and the list is never empty.
std::vector<std::string> RequesterButtons(int kind, const char* buttons) {
    switch (kind) {
        case 0: return {"OK", "Cancel"};
        case 1: return {"Yes", "No"};
        case 2: return {"Yes", "No", "Cancel"};
        case 3: return {"OK"};
        default: break;
    }
    std::vector<std::string> labels;
    std::string text = buttons ? buttons : "";
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        labels.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return labels;
}

// The last button and a closed box (-1) both give 0 for custom labels: with three buttons, indices
// 0, 1 and 2 give 1, 2 and 0.
int SystemRequesterResult(int kind, int pressed, int buttonCount) {
    switch (kind) {
        case 0:
        case 1: return pressed == 0 ? 1 : 0;
        case 2: return pressed == 0 ? 1 : pressed == 1 ? 2 : 0;
        case 3: return 0;
        default:
            if (pressed < 0 || pressed >= buttonCount - 1) return 0;
            return pressed + 1;
    }
}

std::vector<std::string> FilePatterns(const char* pattern) {
    std::vector<std::string> out;
    std::string p = pattern ? pattern : "";
    if (p.empty() || p == "*" || p == "#?") return out;
    // Borrows the label splitter through kind 4; it keeps empty elements, so they are dropped
    // here: "jpg||.png" gives "*.jpg" and "*.png".
    for (const std::string& element : RequesterButtons(4, p.c_str())) {
        if (element.empty()) continue;
        out.push_back(element[0] == '.' ? "*" + element : "*." + element);
    }
    return out;
}

std::string FileFilterName(const std::vector<std::string>& patterns) {
    if (patterns.empty()) return "All files (*.*)";
    std::string list;
    for (const std::string& p : patterns) list += (list.empty() ? "" : ";") + p;
    return "Files (" + list + ")";
}

bool IsNumericEntry(const std::string& text) {
    size_t i = 0;
    // A minus sign counts only at the very start; later ones fail the digit test.
    if (i < text.size() && text[i] == '-') ++i;
    bool dot = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.') {
            if (dot) return false;
            dot = true;
        } else if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// Tests each character against what was kept so far, not against the typed text: "1a2.5.3" becomes
// "12.53", as the letter and the second dot are refused.
std::string FilterNumericEntry(const std::string& typed) {
    std::string kept;
    for (char c : typed)
        if (IsNumericEntry(kept + c)) kept += c;
    return kept;
}

}  // namespace kal
