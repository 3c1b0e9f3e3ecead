// Moving an object across the display, one step per display frame, until
// it arrives: the engine behind the moveobject library's commands and the
// scrolling transitions.
//
// Brushes, text objects, layers and anims move as layers (layers are
// switched on for the duration when they are off, and the object is then
// left painted at its end position); sprites move as sprites. Each frame
// runs the abort check (a quit request ends the move where it is, without
// an error) and the frame wait.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// Object types a move takes (the script's ObjectType numbers).
enum MoveObjectType : int32_t {
    kMoveBrush = 3,
    kMoveAnim = 4,
    kMoveTextObject = 8,
    kMoveLayer = 22,
    kMoveSprite = 32,
};

// Moves object id of that type from (x1, y1) to (x2, y2). Coordinates
// may be position constants (resolved against the object's size); for a
// layer, id is its stack position and any coordinate may be
// USELAYERPOSITION (its current x or y). speed: NORMALSPEED, FASTSPEED,
// SLOWSPEED or pixels per frame. delay (anims, sprites): the frame
// advances after every delay + 1 steps (-1 and 0: every step). motion: a
// MotionType value (move_path.h).
//
// Errors: kErrSelectBGPicActive, kErrSelectBrushActive (kErrEndDoubleBufferFirst while
// double buffering), kErrSelectMaskActive, kErrSelectAlphaChannelActive; kErrLayersMustBeOff
// for a sprite while layers are on or the picture holds layers;
// kErrWrongUsage for a bad speed or type; the object's "not found" code
// (kErrBrushNotFound, kErrAnimNotFound, kErrTextObjectNotFound, kErrLayersRequired /
// kErrLayerRange, kErrSpriteNotFound); errors of making the layer or decoding a frame
// end the move where it is. An object that goes away during the move ends
// it there.
ErrorCode MoveObjectAlongPath(ScriptState* L, int32_t type, int32_t id, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t speed, int32_t delay, int32_t motion);

// The same, calling onFrame after every step has reached the window and
// before its frame wait, with the time the step took since the previous
// wait (nanoseconds): the scrolling transitions report their frames
// through it as the other effects do.
using MoveFrameHook = std::function<void(int64_t stepNanos)>;
ErrorCode MoveObjectAlongPath(ScriptState* L, int32_t type, int32_t id, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t speed, int32_t delay, int32_t motion, const MoveFrameHook& onFrame);

}  // namespace kal
