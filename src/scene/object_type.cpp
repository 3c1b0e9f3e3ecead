/*
 * Turns an object type number into its printed name by indexing a table, after a range check.
 */
#include "scene/object_type.h"

namespace kal {

namespace {

// Index = type number.
constexpr const char* kNames[] = {
    "",           "BGPIC",      "SAMPLE",     "BRUSH",      "ANIM",       "SNDMODULE",   "KEYDOWN",
    "NOOBJECT",   "TEXTOBJECT", "TEXTOUT",    "UNDO",       "PRINT",      "BRUSHPART",   "BGPICPART",
    "BOX",        "CIRCLE",     "ELLIPSE",    "LINE",       "PLOT",       "MAINWINDOW",  "ANIMDISK",
    "DISPLAY",    "LAYER",      "HIDEBRUSH",  "INSERTBRUSH", "HIDELAYER", "REMOVELAYER", "POLYGON",
    "MASK",       "NEXTFRAME",  "ALPHACHANNEL", "ARC",      "SPRITE",     "MUSIC",       "NEXTFRAME2",
    "CLIPREGION",
};
// The last type is 35, so the table must hold 36 entries. Only the count is checked: a name put in
// the wrong place still compiles.
static_assert(sizeof kNames / sizeof kNames[0] == ToNumber(ObjectType::ClipRegion) + 1);

}  // namespace

const char* ObjectTypeName(int32_t type) {
    // The number is signed, so negatives need their own test before indexing.
    if (type < 0 || type > ToNumber(ObjectType::ClipRegion)) return "";
    return kNames[type];
}

}  // namespace kal
