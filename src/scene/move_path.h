// The path of a moved object: where it stands in each display frame on its
// way from a start to an end position, along a straight line or one of the
// seven motion types. Plain arithmetic, no drawing: the moveobject library
// and the scrolling transitions step objects along a MovePath one frame at
// a time.
//
// A move is straight along one axis when start and end share x (vertical)
// or y (horizontal), diagonal otherwise. The main axis steps by the speed;
// on a diagonal move it is y when the object is at least as tall as wide,
// else x, and the other axis spreads its distance evenly over the frames
// the main axis needs (the remainder as one extra pixel in each of the
// first frames).
#pragma once

#include <cstdint>

#include "scene/speed_constants.h"

namespace kal {

// Motion types (the moveobject library's constants; 0 is a straight move).
enum class MotionType : int32_t {
    kLinear = 0,
    kBounce = 1,      // overshoots the end and swings back in halving phases
    kSmoothOut = 2,   // slows down over the last stretch
    kDamped = 3,      // overshoots once and comes back
    kSine = 4,        // horizontal moves: a sine wave 50 pixels high around y1
    kBigSine = 5,     // horizontal moves: a sine wave of half the picture's height
    kLowerCurve = 6,  // horizontal moves: a half sine arc 150 pixels below y1
    kUpperCurve = 7,  // horizontal moves: the same arc above y1
};

// Pixels per frame for a speed: the three constants, or any value >= 1 as
// it is. 0 for 0 and every other negative value (callers report
// kErrWrongUsage).
int32_t MoveStepForSpeed(int32_t speed);

// The motion type of a script value; values outside 0..7 move straight.
MotionType MotionTypeFromValue(int32_t value);

struct MoveEnds {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const MoveEnds&, const MoveEnds&) = default;
};

// Each coordinate clamped to -size .. picture size of its axis, so an
// object starts or ends at most just outside the picture.
MoveEnds ClampMoveEnds(MoveEnds ends, int32_t width, int32_t height, int32_t pictureWidth,
                       int32_t pictureHeight);

struct MovePlan {
    MoveEnds ends;                 // already resolved and clamped
    int32_t width = 0, height = 0; // the object's size (picks a diagonal's main axis)
    int32_t step = 10;             // pixels per frame (MoveStepForSpeed), >= 1
    MotionType motion = MotionType::kLinear;
    int32_t pictureHeight = 0;     // the amplitude of kBigSine is half of it
};

class MovePath {
public:
    explicit MovePath(const MovePlan& plan);

    // The position in the next frame; false once the object has arrived
    // (the frame before gave the end position). A path whose start equals
    // its end has no frames.
    bool Next(int32_t* x, int32_t* y);
    bool Arrived() const { return arrived_; }

    // One axis of the move (public for the implementation's helpers).
    struct Axis {
        int64_t pos = 0, end = 0;
        int64_t target = 0;      // end of the current phase
        int64_t step = 0;        // pixels per frame in this phase
        int64_t extra = 0;       // frames left that move one more pixel
        int64_t base = 0;        // the step the move started with
        int32_t dir = 0;         // -1, 0, 1: the direction of travel
        bool smoothing = false;  // kSmoothOut: slowing down
    };

private:
    bool NextWave(int32_t* x, int32_t* y);
    bool NextPhased(int32_t* x, int32_t* y);

    MovePlan plan_;
    Axis x_, y_;
    bool arrived_ = false;
    bool wave_ = false;     // a sine or curve path (horizontal moves only)
    int32_t phase_ = 0;     // kBounce / kDamped: 0 = on the way to the end
    int64_t frame_ = 0;     // frames given so far
    int64_t frames_ = 0;    // wave paths: frames until x arrives
    int32_t waveIndex_ = 0; // kSine / kBigSine: the table index
    int32_t waveStep_ = 1;
};

}  // namespace kal
