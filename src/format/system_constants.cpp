// The constants of the system library.
#include "format/player_constants.h"

namespace kal {

// Numbers are distinct only within a group of related names, so SECONDS, DATEYEAR, CHIPMEMORY and
// NIL can each be 0. LONG, INTEGER and FLOAT share 1, while WORD and SHORT share 6. The null-name
// entry must stay last, because LookupPlayerConstant stops there.
extern const ConstantEntry kSystemConstants[] = {
    {"SECONDS", nullptr, 0},
    {"MILLISECONDS", nullptr, 1},
    {"TICKS", nullptr, 2},
    {"DATEYEAR", nullptr, 0},
    {"DATEMONTH", nullptr, 1},
    {"DATEDAY", nullptr, 2},
    {"DATETIME", nullptr, 3},
    {"CHIPMEMORY", nullptr, 0},
    {"FASTMEMORY", nullptr, 1},
    {"NIL", nullptr, 0},
    {"NUMBER", nullptr, 2},
    {"STRING", nullptr, 3},
    {"TABLE", nullptr, 4},
    {"FUNCTION", nullptr, 5},
    {"LONG", nullptr, 1},
    {"INTEGER", nullptr, 1},
    {"FLOAT", nullptr, 1},
    {"WORD", nullptr, 6},
    {"SHORT", nullptr, 6},
    {"BYTE", nullptr, 7},
    {"REQ_NORMAL", nullptr, 0},
    {"REQ_MULTISELECT", nullptr, 1},
    {"REQ_SAVEMODE", nullptr, 2},
    {"PRGTYPE_SCRIPT", nullptr, 0},
    {"PRGTYPE_APPLET", nullptr, 1},
    {"PRGTYPE_PROGRAM", nullptr, 2},
    {nullptr, nullptr, 0},
};

}  // namespace kal
