// Texts of scripts are 8-bit; the window system and the dialog programs
// take UTF-8. A text that already is valid UTF-8 (a script saved as UTF-8)
// passes unchanged; any other is read as Latin-1.
#pragma once

#include <string>

namespace kal {

bool IsValidUtf8(const std::string& text);
std::string ToWindowSystemText(const std::string& text);

}  // namespace kal
