// The commands that make, change and remove label-style events: key labels,
// label buttons, and the switches of EnableEvent and DisableEvent.
#include <algorithm>

#include "commands/args.h"
#include "display/display.h"
#include "events/event_commands.h"
#include "events/label_events.h"

namespace kal {

namespace {

// EnableEvent's types beyond the record types.
constexpr int kCloseWindowEvent = 10;
// No create command stores a record with these values, so in SwitchEvent they reach the switch
// statement but match no record.
constexpr int kClickAll = 11, kRightClickAll = 12, kOverAll = 13, kKeyDownAll = 14;
// One button is three records with the same id, one per type. Create, modify and remove all walk
// this list, so a type added here is handled by all three.
constexpr int kButtonTypes[] = {kLabelOver, kLabelClick, kLabelRightClick};

std::vector<LabelRecord>& Records() { return LabelEvents().records; }

// Creation does not reject a repeated id, so the oldest record wins. The pointer goes stale as
// soon as a record is added or erased.
LabelRecord* FirstRecord(int type, int id) {
    for (LabelRecord& r : Records())
        if (r.type == type && r.id == id) return &r;
    return nullptr;
}

// Erases one record at most: with two key labels of id 3, the younger stays and is the one found
// next.
void RemoveFirst(int type, int id) {
    auto& list = Records();
    auto it = std::find_if(list.begin(), list.end(), [&](const LabelRecord& r) { return r.type == type && r.id == id; });
    if (it != list.end()) list.erase(it);
}

struct Corners {
    int x1, y1, x2, y2;
};

Corners CornerArgs(ScriptState* L) {
    return Corners{CheckInteger(L, 2), CheckInteger(L, 3), CheckInteger(L, 4), CheckInteger(L, 5)};
}

// Type and id come from the script; id defaults to 0. An unknown type or id changes nothing and
// still returns 0.
int SwitchEvent(ScriptState* L, bool on) {
    CheckArgs(L, 1, 2);
    int type = CheckInteger(L, 1);
    int id = OptInteger(L, 2, 0);
    LabelEventState& s = LabelEvents();
    switch (type) {
        case kCloseWindowEvent: SetDisplayAttribute(17, on); break;  // the close button no longer quits
        case kClickAll: s.clickAll = on; break;
        case kRightClickAll: s.rightClickAll = on; break;
        case kOverAll: s.overAll = on; break;
        case kKeyDownAll: s.keyDownAll = on; break;
        default: break;
    }
    // Runs after the switch for every type. Type 2 with id 4 toggles only the click record of
    // button 4; its over and right click records keep their state.
    if (LabelRecord* r = FirstRecord(type, id)) r->enabled = on;
    return 0;
}

}  // namespace

int CmdCreateKeyDown(ScriptState* L) {
    CheckArgs(L, 2, 2);
    LabelRecord r;
    r.type = kLabelKeyDown;
    r.id = CheckInteger(L, 1);
    r.key = CheckString(L, 2);
    Records().push_back(std::move(r));
    return 0;
}

int CmdModifyKeyDown(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    const char* key = CheckString(L, 2);
    // The text is copied into the record's own string; an id without a record is ignored.
    if (LabelRecord* r = FirstRecord(kLabelKeyDown, id)) r->key = key;
    return 0;
}

int CmdRemoveKeyDown(ScriptState* L) {
    CheckArgs(L, 1, 1);
    RemoveFirst(kLabelKeyDown, CheckInteger(L, 1));
    return 0;
}

int CmdEnableEvent(ScriptState* L) { return SwitchEvent(L, true); }
int CmdDisableEvent(ScriptState* L) { return SwitchEvent(L, false); }

int CmdClearEvents(ScriptState* L) {
    CheckArgs(L, 0, 0);
    // Only the records go: the ALL switches, the event code, the last key and the watched button
    // keep their values.
    Records().clear();
    return 0;
}

int CmdCreateButton(ScriptState* L) {
    CheckArgs(L, 5, 5);
    int id = CheckInteger(L, 1);
    Corners c = CornerArgs(L);
    for (int type : kButtonTypes) {
        LabelRecord r;
        r.type = type;
        r.id = id;
        // Corners are stored as given, without sorting. Holds needs x1 <= x2 and y1 <= y2 to match
        // a point.
        r.x1 = c.x1, r.y1 = c.y1, r.x2 = c.x2, r.y2 = c.y2;
        Records().push_back(std::move(r));
    }
    return 0;
}

int CmdModifyButton(ScriptState* L) {
    CheckArgs(L, 5, 5);
    int id = CheckInteger(L, 1);
    Corners c = CornerArgs(L);
    for (int type : kButtonTypes)
        if (LabelRecord* r = FirstRecord(type, id)) r->x1 = c.x1, r->y1 = c.y1, r->x2 = c.x2, r->y2 = c.y2;
    return 0;
}

int CmdRemoveButton(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    for (int type : kButtonTypes) RemoveFirst(type, id);
    return 0;
}

}  // namespace kal
