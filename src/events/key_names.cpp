/*
 * Translates between key codes and key names. Codes up to 255 stand for a single character, and
 * codes from 256 on index the table of special names.
 */
#include "events/key_names.h"

#include <cctype>

namespace kal {

namespace {

constexpr int kFirstSpecial = 256;
// The position sets the code, so the order must hold: HELP at index 4 is 260.
constexpr const char* kSpecialNames[] = {
    "UP", "DOWN", "RIGHT", "LEFT", "HELP",                                  // 256..260
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",           // 261..270
    "BACKSPACE", "TAB", "ENTER", "RETURN", "ESC", "SPACE", "DEL",           // 271..277
    "F11", "F12", "INSERT", "HOME", "END", "PAGEUP", "PAGEDOWN", "PRINT",  // 278..285
    "PAUSE", "F13", "F14", "F15", "F16",                                    // 286..290
};
constexpr int kSpecialCount = static_cast<int>(sizeof kSpecialNames / sizeof kSpecialNames[0]);
// These repeat table positions and must move with them: TAB at index 16 gives 272.
constexpr int kTab = 272, kEnter = 273, kReturn = 274, kSpace = 276;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    // Both texts must end together, so "F1" does not match "F10".
    return i == a.size() && !b[i];
}

}  // namespace

const char* SpecialKeyName(int code) {
    int i = code - kFirstSpecial;
    return i >= 0 && i < kSpecialCount ? kSpecialNames[i] : nullptr;
}

int KeyCodeFromName(const std::string& name) {
    if (name.size() == 1) {
        auto c = static_cast<unsigned char>(name[0]);
        // Case is kept here: "A" gives 65 and "a" gives 97. A lone space or control character
        // falls through and ends as -1.
        if (c > ' ' && c != 127) return c;
    }
    for (int i = 0; i < kSpecialCount; ++i)
        if (SameText(name, kSpecialNames[i])) return kFirstSpecial + i;
    return -1;
}

// Unlike KeyCodeFromName this ignores case for characters too, so code 65 matches "a".
bool KeyMatchesName(int code, const std::string& name) {
    if (const char* special = SpecialKeyName(code)) return SameText(name, special);
    if (code < 0 || code > 255 || name.size() != 1) return false;
    return Lower(static_cast<char>(code)) == Lower(name[0]);
}

std::string KeyMessageText(int code) {
    switch (code) {
        case kTab: return std::string(8, ' ');
        case kEnter:
        case kReturn: return "\n";
        case kSpace: return " ";
        default: break;
    }
    if (const char* special = SpecialKeyName(code)) return special;
    if (code < 0 || code > 255) return "";
    return std::string(1, static_cast<char>(code));
}

}  // namespace kal
