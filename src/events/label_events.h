// Label-style events: records that make WaitEvent jump to a label of the
// script named after the event (as Gosub does): key labels
// (CreateKeyDown, "ONKEYDOWN<id>") and label buttons (CreateButton: over,
// click and right click, "ONBUTTONOVER<id>", "ONBUTTONCLICK<id>",
// "ONBUTTONRIGHTCLICK<id>"), each also in an ALL form when its switch is
// on ("ONKEYDOWNALL" ..., with GetEventCode giving the id).
// Script thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/event_queue.h"
#include "vm/api.h"

namespace kal {

enum LabelType : int { kLabelOver = 1, kLabelClick = 2, kLabelKeyDown = 3, kLabelRightClick = 5 };

struct LabelRecord {
    int type = 0;
    int id = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive
    std::string key;                     // key labels
    bool enabled = true;
};

// The label button that WhileMouseOn watches (remembered by the over pass).
struct WatchedButton {
    bool set = false;
    int id = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct LabelEventState {
    std::vector<LabelRecord> records;  // creation order
    bool clickAll = false, rightClickAll = false, overAll = false, keyDownAll = false;
    int eventCode = 0;     // GetEventCode
    int lastKeyCode = -1;  // the key of the last key label taken (WhileKeyDown)
    WatchedButton watched;
};
LabelEventState& LabelEvents();
void ResetLabelEvents();

// Where a waiting command prepares a label jump from: the index after its
// call, and whether it was called from the main block (labels are places
// of the main block; elsewhere no label is taken).
struct LabelJumpOrigin {
    int callIndex = 0;
    bool mainBlock = false;
};
LabelJumpOrigin CurrentLabelOrigin(ScriptState* L);

// Looks the label up and prepares the jump (GosubTarget); false when the
// script has no such label.
bool PrepareLabelJump(ScriptState* L, const LabelJumpOrigin& origin, const std::string& label);

// The label a queued record jumps to, trying the records in creation order
// (the first with an existing label wins); sets the event code and the
// remembered key for the winner. False when none.
bool LabelForRecord(ScriptState* L, const LabelJumpOrigin& origin, const EventRecord& record);

// The over pass: each enabled over record holding the pointer is
// remembered for WhileMouseOn; the first whose label exists is jumped to.
bool LabelForPointer(ScriptState* L, const LabelJumpOrigin& origin, int x, int y);

}  // namespace kal
