/*
 * Turns queued mouse and key records, and the pointer's position, into jumps to script labels. A
 * caller first takes a LabelJumpOrigin, then passes it to LabelForRecord or LabelForPointer, which
 * search the shared state's records in creation order. A match counts only if PrepareLabelJump
 * finds its label; that call stores the distance in GosubTarget and does not itself run the label.
 */
#include "events/label_events.h"

#include <cstring>

#include "commands/registration.h"
#include "events/key_names.h"
#include "vm/debug.h"

namespace kal {

namespace {

LabelEventState g_state;

// Both edges count: x1 = 10 and x2 = 19 cover ten columns.
bool Holds(const LabelRecord& r, int x, int y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// The label of a record: the ALL form when its switch is on, else the
// prefix and the record's id.
std::string LabelName(const char* prefix, bool all, int id) {
    // Prefix "ONKEYDOWN" with id 7 gives "ONKEYDOWN7", or "ONKEYDOWNALL" when the switch is on.
    return all ? std::string(prefix) + "ALL" : std::string(prefix) + std::to_string(id);
}

// Tries the enabled records of the type that match, in creation order.
template <class Match>
const LabelRecord* FirstWithLabel(ScriptState* L, const LabelJumpOrigin& origin, int type, const char* prefix,
                                  bool all, Match match) {
    for (const LabelRecord& r : g_state.records) {
        if (!r.enabled || r.type != type || !match(r)) continue;
        // A match whose label is missing does not end the search; a later record may still win.
        if (PrepareLabelJump(L, origin, LabelName(prefix, all, r.id))) {
            // The ALL label does not carry the id, so it is kept here for the script to ask for.
            if (all) g_state.eventCode = r.id;
            return &r;
        }
    }
    return nullptr;
}

}  // namespace

LabelEventState& LabelEvents() { return g_state; }

void ResetLabelEvents() { g_state = LabelEventState{}; }

LabelJumpOrigin CurrentLabelOrigin(ScriptState* L) {
    LabelJumpOrigin origin;
    origin.callIndex = CurrentCallIndex;
    DebugRecord caller;
    // If the caller's level or its information cannot be had, mainBlock stays false and no label
    // is taken.
    if (GetStackLevel(L, 1, &caller) && GetInfo(L, "S", &caller))
        origin.mainBlock = caller.kind && std::strcmp(caller.kind, "main") == 0;
    return origin;
}

bool PrepareLabelJump(ScriptState* L, const LabelJumpOrigin& origin, const std::string& label) {
    if (!origin.mainBlock) return false;
    int index = FindLabel(L, label.c_str());
    if (index < 0) return false;
    // The distance counts from the index after the call: label 40 with callIndex 25 gives 15,
    // label 10 gives -15.
    GosubTarget = index - origin.callIndex;
    return true;
}

bool LabelForRecord(ScriptState* L, const LabelJumpOrigin& origin, const EventRecord& record) {
    if (g_state.records.empty()) return false;
    const int x = record.a, y = record.b;
    const bool press = record.c == 1;
    switch (record.type) {
        case kEventLeftButton:
            return press && FirstWithLabel(L, origin, kLabelClick, "ONBUTTONCLICK", g_state.clickAll,
                                  [&](const LabelRecord& r) { return Holds(r, x, y); });
        case kEventRightButton:
            return press && FirstWithLabel(L, origin, kLabelRightClick, "ONBUTTONRIGHTCLICK", g_state.rightClickAll,
                                  [&](const LabelRecord& r) { return Holds(r, x, y); });
        default: break;
    }
    if (record.type != kEventKey || record.a != 1) return false;
    const int code = record.c;
    if (!FirstWithLabel(L, origin, kLabelKeyDown, "ONKEYDOWN", g_state.keyDownAll,
                        [&](const LabelRecord& r) { return KeyMatchesName(code, r.key); }))
        return false;
    // Set only once a label was found, so a key without one leaves the remembered key alone.
    g_state.lastKeyCode = code;
    return true;
}

bool LabelForPointer(ScriptState* L, const LabelJumpOrigin& origin, int x, int y) {
    for (const LabelRecord& r : g_state.records) {
        if (!r.enabled || r.type != kLabelOver || !Holds(r, x, y)) continue;
        // Stored before the label lookup, so a button without a label is remembered too. If
        // several overlap, the last one tried stays; if none holds the pointer, the earlier value
        // remains.
        g_state.watched = WatchedButton{true, r.id, r.x1, r.y1, r.x2, r.y2};
        if (PrepareLabelJump(L, origin, LabelName("ONBUTTONOVER", g_state.overAll, r.id))) {
            if (g_state.overAll) g_state.eventCode = r.id;
            return true;
        }
    }
    return false;
}

}  // namespace kal
