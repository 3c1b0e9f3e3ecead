/*
 * Turns an SDL key symbol and its modifier bits into one integer by trying a table of special
 * keys, then a table of keypad characters, then arithmetic on symbols 33 to 255. The tables must
 * come first: Backspace, Tab, Return, Escape and Space lie below 33 and Delete is 127, all of
 * which the later range test rejects. No state is kept between calls.
 */
#include "platform/key_translation.h"

#include <SDL_keycode.h>

#include <cctype>
#include <cstring>

namespace kal {

namespace {

struct Special {
    int sym;
    int code;
};

constexpr Special kSpecial[] = {
    {SDLK_BACKSPACE, 271}, {SDLK_TAB, 272},     {SDLK_RETURN, 274},   {SDLK_KP_ENTER, 274},
    {SDLK_ESCAPE, 275},    {SDLK_SPACE, 276},   {SDLK_DELETE, 277},   {SDLK_UP, 256},
    {SDLK_DOWN, 257},      {SDLK_RIGHT, 258},   {SDLK_LEFT, 259},     {SDLK_F1, 261},
    {SDLK_F2, 262},        {SDLK_F3, 263},      {SDLK_F4, 264},       {SDLK_F5, 265},
    {SDLK_F6, 266},        {SDLK_F7, 267},      {SDLK_F8, 268},       {SDLK_F9, 269},
    {SDLK_F10, 270},       {SDLK_F11, 278},     {SDLK_F12, 279},      {SDLK_INSERT, 280},
    {SDLK_HOME, 281},      {SDLK_END, 282},     {SDLK_PAGEUP, 283},   {SDLK_PAGEDOWN, 284},
    {SDLK_PRINTSCREEN, 285}, {SDLK_PAUSE, 286},
};

struct Keypad {
    int sym;
    char c;
};

constexpr Keypad kKeypad[] = {
    {SDLK_KP_0, '0'}, {SDLK_KP_1, '1'}, {SDLK_KP_2, '2'}, {SDLK_KP_3, '3'},
    {SDLK_KP_4, '4'}, {SDLK_KP_5, '5'}, {SDLK_KP_6, '6'}, {SDLK_KP_7, '7'},
    {SDLK_KP_8, '8'}, {SDLK_KP_9, '9'}, {SDLK_KP_PERIOD, '.'}, {SDLK_KP_DIVIDE, '/'},
    {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_MINUS, '-'}, {SDLK_KP_PLUS, '+'},
};

// Shifted characters of the US keyboard layout's character keys.
char Shifted(char c) {
    // The two strings pair up by index, so they must stay equally long: '2' at index 2 gives '@'.
    static const char kFrom[] = "`1234567890-=[]\\;',./";
    static const char kTo[] = "~!@#$%^&*()_+{}|:\"<>?";
    const char* p = std::strchr(kFrom, c);
    return p && *p ? kTo[p - kFrom] : c;
}

}  // namespace

bool IsCtrlC(int sym, int mods) { return (mods & KMOD_CTRL) && sym == SDLK_c; }
bool IsAltHeld(int mods) { return (mods & KMOD_ALT) != 0; }

int TranslateKey(int sym, int mods) {
    for (const Special& s : kSpecial)
        if (s.sym == sym) return s.code;
    // Matched before mods is looked at, so Shift with keypad 8 still gives '8', not '*'.
    for (const Keypad& k : kKeypad)
        if (k.sym == sym) return static_cast<unsigned char>(k.c);
    if (sym < 33 || sym > 255 || sym == 127) return -1;
    bool shift = (mods & KMOD_SHIFT) != 0;
    if (sym < 128) {
        char c = static_cast<char>(sym);
        if (std::isalpha(static_cast<unsigned char>(c))) {
            // Ctrl wins over Shift and Caps Lock: Ctrl+C gives 99 - 97 + 1 = 3.
            if (mods & KMOD_CTRL) return std::tolower(c) - 'a' + 1;  // control characters
            // Shift and Caps Lock cancel each other out, so both together give a small letter.
            bool upper = shift != ((mods & KMOD_CAPS) != 0);
            return upper ? std::toupper(c) : std::tolower(c);
        }
        if (mods & KMOD_CTRL) return -1;
        return static_cast<unsigned char>(shift ? Shifted(c) : c);
    }
    // Latin-1 characters of the layout; its small letters (but sharp s,
    // the division sign and y with diaeresis) have capitals 32 below.
    bool letter = sym >= 0xE0 && sym <= 0xFE && sym != 0xF7;
    // The same cancelling rule applies here: Shift alone turns 0xE9 into 0xC9.
    if (letter && shift != ((mods & KMOD_CAPS) != 0)) return sym - 0x20;
    return sym;
}

}  // namespace kal
