// Key names as scripts write them: one printable character ("a", "A",
// "1") or the name of a special key (ESC, UP, F1, ...; any case), and the
// texts that key messages carry.
#pragma once

#include <string>

namespace kal {

// The code of a one-character name that is a printable non-blank
// character, else of a special key's name; -1 for anything else.
int KeyCodeFromName(const std::string& name);
// The special key's name (256 "UP" ... 290 "F16"); null for characters.
const char* SpecialKeyName(int code);
// Whether the key with that code is the key the name gives: its special
// name or its character, without regard to case.
bool KeyMatchesName(int code, const std::string& name);
// The "key" field of a key message: the special key's name, eight blanks
// for Tab, "\n" for Return and Enter, " " for Space, else the character.
std::string KeyMessageText(int code);

}  // namespace kal
