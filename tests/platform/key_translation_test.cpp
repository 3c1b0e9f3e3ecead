/*
 * Feeds SDL key symbols with modifier masks to TranslateKey and compares the codes, then checks
 * the Ctrl+C and Alt tests in the same way. No window or event loop is needed, because the
 * functions take plain integers.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "platform/key_translation.h"

namespace kal {
namespace {

TEST(KeyTranslation, SpecialKeysCharactersAndShiftState) {
    struct Case {
        int sym, mods, code;
    } cases[] = {
        {SDLK_UP, 0, 256},         {SDLK_LEFT, 0, 259},        {SDLK_F1, 0, 261},
        {SDLK_F10, 0, 270},        {SDLK_F11, 0, 278},         {SDLK_BACKSPACE, 0, 271},
        {SDLK_TAB, 0, 272},        {SDLK_RETURN, 0, 274},      {SDLK_KP_ENTER, 0, 274},
        {SDLK_ESCAPE, 0, 275},     {SDLK_SPACE, KMOD_SHIFT, 276}, {SDLK_DELETE, 0, 277},
        {SDLK_PAUSE, 0, 286},      {'a', 0, 'a'},              {'a', KMOD_LSHIFT, 'A'},
        {'a', KMOD_CAPS, 'A'},     {'a', KMOD_CAPS | KMOD_RSHIFT, 'a'}, {'1', KMOD_LSHIFT, '!'},
        {'/', KMOD_LSHIFT, '?'},   {'a', KMOD_LCTRL, 1},       {'z', KMOD_RCTRL, 26},
        {SDLK_KP_7, 0, '7'},       {0xE4, 0, 0xE4},            {SDLK_LSHIFT, 0, -1},
        {SDLK_CAPSLOCK, 0, -1},    {'1', KMOD_LCTRL, -1},
        // Latin-1 letters follow shift and caps lock like the others.
        {0xE4, KMOD_LSHIFT, 0xC4}, {0xFE, KMOD_CAPS, 0xDE},     {0xE9, KMOD_CAPS | KMOD_SHIFT, 0xE9},
        {0xDF, KMOD_LSHIFT, 0xDF}, {0xF7, KMOD_LSHIFT, 0xF7},   {0xFF, KMOD_LSHIFT, 0xFF},
    };
    // With Ctrl a letter gives its place in the alphabet ('a' 1, 'z' 26), and -1 marks a key that
    // gives no code. Shift and caps lock cancel out. 0xDF and 0xFF stay as they are because
    // Latin-1 has no capital for them, and 0xF7 because it is the division sign.
    for (const Case& c : cases)
        EXPECT_EQ(TranslateKey(c.sym, c.mods), c.code) << "sym " << c.sym << " mods " << c.mods;
}

TEST(KeyTranslation, CtrlCAndAlt) {
    EXPECT_TRUE(IsCtrlC(SDLK_c, KMOD_LCTRL));
    // Either Ctrl key counts, and Shift held as well does not spoil the match.
    EXPECT_TRUE(IsCtrlC(SDLK_c, KMOD_RCTRL | KMOD_SHIFT));
    EXPECT_FALSE(IsCtrlC(SDLK_c, 0));
    EXPECT_FALSE(IsCtrlC(SDLK_v, KMOD_LCTRL));
    EXPECT_TRUE(IsAltHeld(KMOD_RALT));
    EXPECT_FALSE(IsAltHeld(KMOD_SHIFT));
}

}  // namespace
}  // namespace kal
