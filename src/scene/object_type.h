// The numbers that name kinds of objects everywhere: layer types, undo
// records, move queue entries, collision tests and GetAttribute all use
// the one numbering, which scripts see as constants (#BRUSH, #BOX ...).
#pragma once

#include <cstdint>

namespace kal {

enum class ObjectType : int32_t {
    None = 0,
    BGPic = 1,
    Sample = 2,
    Brush = 3,
    Anim = 4,
    SndModule = 5,
    KeyDown = 6,
    NoObject = 7,  // a layer being deleted: left out of every composition
    TextObject = 8,
    TextOut = 9,
    Undo = 10,
    Print = 11,
    BrushPart = 12,
    BGPicPart = 13,
    Box = 14,
    Circle = 15,
    Ellipse = 16,
    Line = 17,
    Plot = 18,
    MainWindow = 19,
    AnimDisk = 20,
    Display = 21,
    Layer = 22,
    HideBrush = 23,
    InsertBrush = 24,
    HideLayer = 25,
    RemoveLayer = 26,
    Polygon = 27,
    Mask = 28,
    NextFrame = 29,
    AlphaChannel = 30,
    Arc = 31,
    Sprite = 32,
    Music = 33,
    NextFrame2 = 34,
    ClipRegion = 35,
};

inline constexpr int32_t ToNumber(ObjectType t) { return static_cast<int32_t>(t); }

// The name DumpLayers prints for a type number ("BRUSH", "BOX" ...); the
// empty string for 0 and for numbers outside the table.
const char* ObjectTypeName(int32_t type);

}  // namespace kal
