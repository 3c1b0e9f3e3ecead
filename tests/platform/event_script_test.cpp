/*
 * Checks the parser that turns event script text into timed inputs and a separate list of answers,
 * and the key name lookup that goes with it. One script line can yield several inputs, so the
 * tests count and index the expanded events, not the lines. Bad lines have to be rejected with an
 * error that names their position.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "platform/event_script.h"

namespace kal {
namespace {

// The close line comes first in the text but last in the result, since inputs are sorted by time.
// A click expands to a motion, a press and a release, and a key to a press and a release, so four
// timed lines make 3 + 2 + 1 + 1 = 7 inputs.
TEST(EventScript, ParsesEveryKindInTimeOrder) {
    EventScript s;
    std::string error;
    ASSERT_TRUE(ParseEventScript("# a comment\n"
                                 "500 close\n"
                                 "100 click left 10 20   # press and release\n"
                                 "200 key ctrl+c\n"
                                 "300 resize 320 200\n"
                                 "answer  some text \n"
                                 "answer 2\n",
                                 &s, &error))
        << error;
    ASSERT_EQ(s.inputs.size(), 7u);
    EXPECT_EQ(s.inputs[0].atMs, 100);
    EXPECT_EQ(s.inputs[0].event.kind, InputKind::Motion);
    EXPECT_EQ(s.inputs[0].event.x, 10);
    EXPECT_EQ(s.inputs[0].event.y, 20);
    EXPECT_EQ(s.inputs[1].event.kind, InputKind::ButtonDown);
    EXPECT_EQ(s.inputs[1].event.button, 1);
    EXPECT_EQ(s.inputs[2].event.kind, InputKind::ButtonUp);
    EXPECT_EQ(s.inputs[3].event.kind, InputKind::KeyDown);
    EXPECT_EQ(s.inputs[3].event.key, SDLK_c);
    // KMOD_CTRL covers the left and the right key, so the test accepts either bit.
    EXPECT_TRUE(s.inputs[3].event.mods & KMOD_CTRL);
    EXPECT_EQ(s.inputs[4].event.kind, InputKind::KeyUp);
    EXPECT_EQ(s.inputs[5].event.kind, InputKind::Resized);
    EXPECT_EQ(s.inputs[5].event.x, 320);
    EXPECT_EQ(s.inputs[6].event.kind, InputKind::CloseRequest);
    EXPECT_EQ(s.inputs[6].atMs, 500);
    // Answers carry no time and keep their order in the text. Blanks around an answer are trimmed,
    // those inside it stay.
    EXPECT_EQ(s.answers, (std::vector<std::string>{"some text", "2"}));
}

TEST(EventScript, RejectsBadLinesNamingThem) {
    // Covers missing, surplus and non-numeric words as well as values out of range: pad numbers 0
    // and 17, a window side of 0 or 20000, and a stick value of 40000, which exceeds 16 bits.
    const char* bad[] = {
        "x close",          "-5 close",          "10",          "10 jump",       "10 move 1",
        "10 move a b",      "10 click middle 1 2", "10 click left", "10 key NOSUCHKEY",
        "10 resize 0 10",   "10 resize 20000 10", "10 close now",
        "10 pad",           "10 pad 0 connect",  "10 pad 17 connect", "10 pad 1 press",
        "10 pad 1 press z", "10 pad 1 stick 1",  "10 pad 1 stick 40000 0", "10 pad 1 wiggle",
        "10 pad 1 connect now",
    };
    for (const char* line : bad) {
        EventScript s;
        std::string error;
        EXPECT_FALSE(ParseEventScript(std::string("0 focus\n") + line + "\n", &s, &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// Pad 2 is never connected explicitly before its first use, so the parser inserts a PadAdded ahead
// of the press. The stick line becomes two axis events, one for each direction. Six lines thus
// give eight inputs, and the connect after the disconnect adds the pad again.
TEST(EventScript, PadLinesConnectControllersAtTheirFirstMention) {
    EventScript s;
    std::string error;
    ASSERT_TRUE(ParseEventScript("10 pad 2 press a\n"
                                 "20 pad 2 stick -32768 32767\n"
                                 "30 pad 2 release up\n"
                                 "40 pad 2 disconnect\n"
                                 "50 pad 2 connect\n"
                                 "60 pad 3 connect\n",
                                 &s, &error))
        << error;
    std::vector<std::pair<InputKind, int>> got;  // kind, button (or axis)
    for (const ScriptedInput& in : s.inputs) got.push_back({in.event.kind, in.event.button});
    EXPECT_EQ(got, (std::vector<std::pair<InputKind, int>>{
                       {InputKind::PadAdded, 0}, {InputKind::PadButtonDown, 0}, {InputKind::PadAxis, 0},
                       {InputKind::PadAxis, 1}, {InputKind::PadButtonUp, 11}, {InputKind::PadRemoved, 0},
                       {InputKind::PadAdded, 0}, {InputKind::PadAdded, 0}}));
    // For axis events the button field holds the axis and x holds the position, also for the
    // vertical axis. That is why the second value is read from x too.
    EXPECT_EQ(s.inputs[2].event.x, -32768);
    EXPECT_EQ(s.inputs[3].event.x, 32767);
    EXPECT_EQ(s.inputs[1].event.device, 2);
    EXPECT_EQ(s.inputs[7].event.device, 3);
}

// A capital letter means the plain key with the left shift held, so "A" gives 'a' with
// KMOD_LSHIFT. Prefixes joined by "+" add up.
TEST(EventScript, KeyNames) {
    struct Case {
        const char* name;
        int key;
        int mods;
    } cases[] = {
        {"a", 'a', 0},           {"A", 'a', KMOD_LSHIFT},        {"ESC", SDLK_ESCAPE, 0},
        {"return", SDLK_RETURN, 0}, {"F12", SDLK_F12, 0},       {"alt+F10", SDLK_F10, KMOD_LALT},
        {"shift+1", '1', KMOD_LSHIFT}, {"ctrl+shift+x", 'x', KMOD_LCTRL | KMOD_LSHIFT},
    };
    for (const Case& c : cases) {
        // Both are reset for each name, so a value left from the previous one can't make a case
        // pass.
        int key = 0, mods = 0;
        ASSERT_TRUE(KeyFromName(c.name, &key, &mods)) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(mods, c.mods) << c.name;
    }
    int key, mods;
    // A modifier with no key after it is refused, as is a function key beyond F12.
    EXPECT_FALSE(KeyFromName("ctrl+", &key, &mods));
    EXPECT_FALSE(KeyFromName("F13", &key, &mods));
}

}  // namespace
}  // namespace kal
