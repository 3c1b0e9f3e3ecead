/*
 * Turns a text of timed lines into input events and a list of answers. ParseEventScript strips
 * comments, splits each line into words and branches on the event kind, with helpers for keys,
 * buttons and controllers. One line can yield several events, and the events are sorted by time at
 * the end. The first bad line stops the parse with a message that carries its line number.
 */
#include "platform/event_script.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/controllers.h"

namespace kal {

namespace {

struct NamedKey {
    const char* name;
    int key;
};

// Names must be in upper case, since KeyFromName compares them with an upper-cased word. RETURN is
// the main key and ENTER the one on the keypad.
constexpr NamedKey kNamedKeys[] = {
    {"ESC", SDLK_ESCAPE},      {"RETURN", SDLK_RETURN},   {"ENTER", SDLK_KP_ENTER},
    {"TAB", SDLK_TAB},         {"SPACE", SDLK_SPACE},     {"UP", SDLK_UP},
    {"DOWN", SDLK_DOWN},       {"LEFT", SDLK_LEFT},       {"RIGHT", SDLK_RIGHT},
    {"BACKSPACE", SDLK_BACKSPACE}, {"DEL", SDLK_DELETE},  {"INSERT", SDLK_INSERT},
    {"HOME", SDLK_HOME},       {"END", SDLK_END},         {"PAGEUP", SDLK_PAGEUP},
    {"PAGEDOWN", SDLK_PAGEDOWN}, {"PRINT", SDLK_PRINTSCREEN}, {"PAUSE", SDLK_PAUSE},
    {"F1", SDLK_F1},   {"F2", SDLK_F2},   {"F3", SDLK_F3},   {"F4", SDLK_F4},
    {"F5", SDLK_F5},   {"F6", SDLK_F6},   {"F7", SDLK_F7},   {"F8", SDLK_F8},
    {"F9", SDLK_F9},   {"F10", SDLK_F10}, {"F11", SDLK_F11}, {"F12", SDLK_F12},
};

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The whole word must be a decimal number from -1000000 to 1000000, otherwise *out is left alone.
// Values too big for long are caught as well, as strtol returns its extreme value for them. Used
// for times, the limit allows 1000 seconds.
bool ParseInt(const std::string& s, int* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    *out = static_cast<int>(v);
    return true;
}

// The place in this list is the button number stored in the event, so the order must not change.
constexpr const char* kPadButtonNames[kPadButtonCount] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
    "leftshoulder", "rightshoulder", "up", "down", "left", "right",
};

InputEvent Connect(int device) {
    InputEvent ev;
    ev.kind = InputKind::PadAdded;
    ev.device = device;
    return ev;
}

bool ParsePadButton(const std::string& s, int* button) {
    for (int i = 0; i < kPadButtonCount; ++i)
        if (s == kPadButtonNames[i]) {
            *button = i;
            return true;
        }
    return false;
}

// "pad N connect|disconnect", "pad N press|release BUTTON", "pad N stick X Y".
// A controller is connected by the first line that names it.
bool ParsePadLine(const std::vector<std::string>& w, std::set<int>* connected,
                  std::vector<InputEvent>* out, std::string* why) {
    int device = 0;
    // The word count is tested first, because w[2] and w[3] exist only if it holds.
    if (w.size() < 4 || !ParseInt(w[2], &device) || device < 1 || device > 16) {
        *why = "pad needs a controller number of 1 to 16 and an action";
        return false;
    }
    const std::string& action = w[3];
    InputEvent ev;
    ev.device = device;
    if (action == "connect" || action == "disconnect") {
        if (w.size() != 4) { *why = "pad " + action + " takes no arguments"; return false; }
        ev.kind = action == "connect" ? InputKind::PadAdded : InputKind::PadRemoved;
    } else if (action == "press" || action == "release") {
        if (w.size() != 5 || !ParsePadButton(w[4], &ev.button)) {
            *why = "unknown controller button \"" + (w.size() > 4 ? w[4] : std::string()) + "\"";
            return false;
        }
        ev.kind = action == "press" ? InputKind::PadButtonDown : InputKind::PadButtonUp;
    } else if (action == "stick") {
        int x = 0, y = 0;
        if (w.size() != 6 || !ParseInt(w[4], &x) || !ParseInt(w[5], &y) || x < -32768 || x > 32767 ||
            y < -32768 || y > 32767) {
            *why = "pad stick needs two numbers of -32768 to 32767";
            return false;
        }
        ev.kind = InputKind::PadAxis;
        ev.button = kPadAxisLeftX;
        ev.x = x;
        // An axis event carries the axis in button and its value in x, so a stick line needs two.
        // "0 pad 1 stick 100 -200" gives 100 for the left x axis, then -200 for the left y axis,
        // again in x.
        InputEvent second = ev;
        second.button = kPadAxisLeftY;
        second.x = y;
        if (connected->insert(device).second) out->push_back(Connect(device));
        out->push_back(ev);
        out->push_back(second);
        return true;
    } else {
        *why = "unknown pad action \"" + action + "\"";
        return false;
    }
    // Forgetting the controller lets a later line that names it connect it again.
    if (ev.kind == InputKind::PadRemoved) connected->erase(device);
    else if (connected->insert(device).second && ev.kind != InputKind::PadAdded) out->push_back(Connect(device));
    out->push_back(ev);
    return true;
}

bool ParseButton(const std::string& s, int* button) {
    if (s == "left") *button = 1;
    else if (s == "right") *button = 3;
    else return false;
    return true;
}

}  // namespace

// Prefixes may come in any order and letter case. "ctrl+A" gives the key a with left control and
// left shift. *mods is reset at once and may hold modifiers even when the name is refused; *key is
// written only on success.
bool KeyFromName(const std::string& name, int* key, int* mods) {
    *mods = 0;
    std::string rest = name;
    for (;;) {
        std::string up = Upper(rest);
        // The size test keeps a prefix with nothing after it from leaving an empty name; "CTRL++"
        // still works and means the plus key.
        if (up.rfind("CTRL+", 0) == 0 && rest.size() > 5) { *mods |= KMOD_LCTRL; rest = rest.substr(5); }
        else if (up.rfind("SHIFT+", 0) == 0 && rest.size() > 6) { *mods |= KMOD_LSHIFT; rest = rest.substr(6); }
        else if (up.rfind("ALT+", 0) == 0 && rest.size() > 4) { *mods |= KMOD_LALT; rest = rest.substr(4); }
        else break;
    }
    if (rest.size() == 1) {
        unsigned char c = static_cast<unsigned char>(rest[0]);
        // Control characters, the space and bytes from 127 up are refused; the space key has the
        // name SPACE.
        if (c <= ' ' || c >= 127) return false;
        // Key symbols are the unshifted characters; an upper-case letter is
        // its key with shift held.
        if (std::isupper(c)) { *mods |= KMOD_LSHIFT; c = static_cast<unsigned char>(std::tolower(c)); }
        *key = c;
        return true;
    }
    // Unlike single letters, named keys get no shift from upper case: "f1" and "F1" are the same.
    std::string up = Upper(rest);
    for (const NamedKey& k : kNamedKeys)
        if (up == k.name) { *key = k.key; return true; }
    return false;
}

// Both lists are emptied first. After a failure they hold what the lines before the bad one gave,
// with the inputs not yet sorted.
bool ParseEventScript(const std::string& text, EventScript* out, std::string* error) {
    out->inputs.clear();
    out->answers.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::set<int> connected;  // controllers named so far
    auto fail = [&](const std::string& why) {
        *error = "event script line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A # starts a comment anywhere in the line, even within an answer's text.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "answer") {  // answers need no time
            // Line and words both get the time 0, so that the kind is at w[1] here too and the
            // code below needs no special case. An answer written with a time is also accepted,
            // but the time is not stored.
            line = "0 " + line;
            w.insert(w.begin(), "0");
        }
        int ms = 0;
        if (!ParseInt(w[0], &ms) || ms < 0) return fail("bad time \"" + w[0] + "\"");
        if (w.size() < 2) return fail("missing event kind");
        const std::string& kind = w[1];
        // The event is taken by value, so ev can be changed and pushed again, as a click does for
        // down and up.
        auto push = [&](InputEvent ev) { out->inputs.push_back(ScriptedInput{ms, ev}); };
        // Counts the words after the time and the kind. It stands first in the conditions below so
        // that w[2] and w[3] are read only when they exist.
        auto needArgs = [&](size_t n) { return w.size() == n + 2; };
        InputEvent ev;
        if (kind == "answer") {
            // The answer is cut from the line rather than joined from the words, which keeps the
            // spaces inside it: "answer  a  b " gives "a  b" with both inner spaces. An answer
            // without text is stored as an empty string.
            size_t at = line.find("answer") + 6;
            std::string rest = line.substr(at);
            size_t first = rest.find_first_not_of(" \t");
            size_t last = rest.find_last_not_of(" \t\r");
            out->answers.push_back(first == std::string::npos ? "" : rest.substr(first, last - first + 1));
            continue;
        } else if (kind == "move" || kind == "movewindow" || kind == "resize") {
            if (!needArgs(2) || !ParseInt(w[2], &ev.x) || !ParseInt(w[3], &ev.y))
                return fail(kind + " needs two numbers");
            ev.kind = kind == "move" ? InputKind::Motion
                      : kind == "movewindow" ? InputKind::Moved : InputKind::Resized;
            // Only a resize is limited here; pointer and window positions may be negative.
            if (ev.kind == InputKind::Resized && (ev.x < 1 || ev.y < 1 || ev.x > 16384 || ev.y > 16384))
                return fail("resize needs a size of 1 to 16384");
            push(ev);
        } else if (kind == "down" || kind == "up" || kind == "click") {
            // Five words are time, kind, button, x and y. Down and up may leave out the position,
            // a click may not.
            bool positioned = w.size() == 5;
            if ((!needArgs(1) && !positioned) || (kind == "click" && !positioned))
                return fail(kind + " needs a button" + (kind == "click" ? " and a position" : ""));
            if (!ParseButton(w[2], &ev.button)) return fail("unknown button \"" + w[2] + "\"");
            int x = 0, y = 0;
            if (positioned) {
                if (!ParseInt(w[3], &x) || !ParseInt(w[4], &y)) return fail("bad position");
                // The motion is pushed ahead of the button with the same time, so the pointer is
                // in place when the button arrives. "100 click left 20 30" gives a motion to
                // 20,30, a button down and a button up, all at 100 ms.
                InputEvent move;
                move.kind = InputKind::Motion;
                move.x = x;
                move.y = y;
                push(move);
            }
            // Button positions are filled from the pointer when delivered.
            ev.x = ev.y = kAtPointer;
            if (kind != "up") { ev.kind = InputKind::ButtonDown; push(ev); }
            if (kind != "down") { ev.kind = InputKind::ButtonUp; push(ev); }
        } else if (kind == "pad") {
            std::vector<InputEvent> events;
            std::string why;
            if (!ParsePadLine(w, &connected, &events, &why)) return fail(why);
            for (const InputEvent& e : events) push(e);
        } else if (kind == "key" || kind == "keydown" || kind == "keyup") {
            if (!needArgs(1) || !KeyFromName(w[2], &ev.key, &ev.mods))
                return fail("unknown key \"" + (w.size() > 2 ? w[2] : std::string()) + "\"");
            // "key" passes both tests and gives a press followed by a release; the other two kinds
            // pass one each.
            if (kind != "keyup") { ev.kind = InputKind::KeyDown; push(ev); }
            if (kind != "keydown") { ev.kind = InputKind::KeyUp; push(ev); }
        } else {
            static const std::pair<const char*, InputKind> kSimple[] = {
                {"close", InputKind::CloseRequest}, {"focus", InputKind::FocusGained},
                {"blur", InputKind::FocusLost},     {"minimise", InputKind::Minimised},
                {"restore", InputKind::Restored},   {"expose", InputKind::Exposed},
            };
            bool found = false;
            for (const auto& [name, k] : kSimple)
                if (kind == name) { ev.kind = k; found = true; }
            // The unknown kind is reported before the words are counted, so a misspelt kind with
            // arguments is not blamed on its arguments.
            if (!found) return fail("unknown event kind \"" + kind + "\"");
            if (!needArgs(0)) return fail(kind + " takes no arguments");
            push(ev);
        }
    }
    // Lines may stand in any time order. The sort must be stable, because events of one line share
    // a time and would otherwise lose their order, such as a release landing before its press.
    std::stable_sort(out->inputs.begin(), out->inputs.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.atMs < b.atMs; });
    return true;
}

}  // namespace kal
