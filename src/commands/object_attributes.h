// The table behind GetAttribute: for each kind of object (by its object
// type number) the code for a missing object and the handler that answers
// the kind's attributes. The library that owns a kind installs its handler
// when it opens; a kind without a handler has no objects yet, so every
// query of it is that kind's "not found" code.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// The attribute numbers (#ATTRWIDTH ...).
enum class ObjectAttribute : int32_t {
    Width = 0,
    Height = 1,
    MaxWidth = 2,
    MaxHeight = 3,
    BGPic = 4,
    TransparentColour = 5,
    Layers = 6,
    XPos = 7,
    YPos = 8,
    Type = 9,
    Visible = 10,
    NumFrames = 11,
    CurFrame = 12,
    LayerId = 13,
    Duration = 14,
    Pitch = 15,
    HasMask = 16,
    HasAlpha = 17,
    Position = 18,
    Format = 19,
    Bitrate = 20,
    CursorX = 21,
    CursorY = 22,
    OnScreen = 23,
    BorderLeft = 24,
    BorderTop = 25,
    BorderRight = 26,
    BorderBottom = 27,
    HostWidth = 28,
    HostHeight = 29,
};

// Reads the object's number (or name) from argument idArg, pushes the
// attribute's value(s) and returns how many it pushed, or returns an error
// code (the kind's "not found" code, 1080 for an attribute it does not have).
using AttributeHandler = int (*)(ScriptState* L, int idArg, int32_t attribute);

struct ObjectAttributeKind {
    int32_t type;              // object type number (BRUSH 3, ...)
    ErrorCode notFound;        // its "not found" code; 0 for kinds without objects
    AttributeHandler handler;  // null until the owning library installs it
};

// Installs (or, with null, removes) the handler of a kind of the table;
// false for a type the table does not list.
bool SetAttributeHandler(int32_t type, AttributeHandler handler);
// The kind's entry, or null for a type outside the table.
const ObjectAttributeKind* FindAttributeKind(int32_t type);

// GetAttribute: 1055 for a type outside the table; the kind's answer, or
// its "not found" code (with the number from idArg) while it has no handler.
int QueryObjectAttribute(ScriptState* L, int32_t type, int idArg, int32_t attribute);

}  // namespace kal
