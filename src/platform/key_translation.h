// Turns a key symbol and the modifier state into the player's key code:
// characters keep their 8-bit code, special keys use the codes from 256
// (UP 256 ... PAUSE 286). -1 when the key gives no code.
#pragma once

namespace kal {

inline constexpr int kKeyCodeEscape = 275;
inline constexpr int kKeyCodeF10 = 270;

int TranslateKey(int sym, int mods);
// Control held and the key is C: the Ctrl+C quit key.
bool IsCtrlC(int sym, int mods);
// Alt held (keys other than F10 then go to the window system).
bool IsAltHeld(int mods);

}  // namespace kal
