// The transition effects by number (the transitionfx library's constants
// name them), and what the engine must know about each before its routine
// runs: whether it works on whole pictures only, handles a mask or alpha
// channel itself, animates the object itself, which snapshot of the old
// picture it needs, and the routine that runs it.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct TransitionRequest;

namespace fx {

enum Number : int32_t {
    HStripes = 0, HStripes2, HStripes4, HStripes8, HStripes16, HStripes32, HStripes64,
    VStripes = 7, VStripes2, VStripes4, VStripes8, VStripes16, VStripes32, VStripes64,
    HBlinds8 = 14, HBlinds16, HBlinds32, HBlinds64, HBlinds128,
    VBlinds8 = 19, VBlinds16, VBlinds32, VBlinds64, VBlinds128,
    VOpenCurtain = 24, VCloseCurtain, HOpenCurtain, HCloseCurtain,
    Bars = 28, Quarters,
    RevealLeft = 30, RevealRight, RevealTop, RevealBottom,
    VLines2 = 34, HLines2, HLines, VLines,
    RectCenter = 38, RectNorth, RectNorthEast, RectEast, RectSouthEast, RectSouth, RectSouthWest, RectWest,
    RectNorthWest,
    ScrollLeft = 47, ScrollRight, ScrollTop, ScrollBottom, ScrollNorthEast, ScrollSouthEast, ScrollSouthWest,
    ScrollNorthWest,
    StretchLeft = 55, StretchRight, StretchTop, StretchBottom, HStretchCenter, VStretchCenter,
    ZoomCenter = 61, ZoomNorth, ZoomNorthEast, ZoomEast, ZoomSouthEast, ZoomSouth, ZoomSouthWest, ZoomWest,
    ZoomNorthWest,
    HFlowTop = 70, HFlowBottom, VFlowLeft, VFlowRight,
    HOpenGate = 74, HCloseGate, VOpenGate, VCloseGate,
    PushLeft = 78, PushRight, PushTop, PushBottom,
    Puzzle = 82, Diagonal,
    RollTop = 84, RollLeft, WallpaperTop, WallpaperLeft,
    RectBackCenter = 88, RectBackNorth, RectBackNorthEast, RectBackEast, RectBackSouthEast, RectBackSouth,
    RectBackSouthWest, RectBackWest, RectBackNorthWest,
    ClockWipe = 97, Star,
    HStrangePush = 99, VStrangePush,
    SlideLeft = 101, SlideRight, SlideTop, SlideBottom,
    Spiral = 105, Swiss, QuadRect, HSplit, VSplit, UpNDown,
    CardTop = 111, CardBottom,
    Typewriter = 113, Sun, CrossFade, Fade, Blend,
    ZoomIn = 118, ZoomOut,
    CrushLeft = 120, CrushRight, CrushTop, CrushBottom,
    VFlipCoin = 124, VLowFlipCoin, HFlipCoin, HLowFlipCoin,
    TurnDownTop = 128, TurnDownBottom, TurnDownLeft, TurnDownRight,
    PixelZoom1 = 132, PixelZoom2,
    Water1 = 134, Water2, Water3, Water4,
    Strudel = 138, Dissolve,
    Count = 140,   // effects 0 .. Count - 1
    Random = 140,  // RANDOMEFFECT
};

// The old picture an effect needs.
enum class Snapshot { None, WholeTarget, ObjectRect };

// An effect routine: brings the request's new picture onto the window
// frame by frame. kOk when done or stopped by the abort check,
// kErrOutOfMemory (before drawing anything) when its work memory cannot
// be had.
using Routine = ErrorCode (*)(TransitionRequest& request);

bool InCatalogue(int32_t effect);
// Reached by background picture transitions only (others run HStripes).
bool WholePictureOnly(int32_t effect);
// Draws through the picture's mask or alpha channel itself (no
// pre-composition).
bool HandlesMaskAlpha(int32_t effect);
// Animates the object itself: hiding a layer works on its own graphics.
bool AnimatesObject(int32_t effect);
// Hiding a layer with it mixes the picture with the layer (old) into the
// area without it (new).
bool MixesOldIntoNew(int32_t effect);
bool IsScroll(int32_t effect);
Snapshot SnapshotOf(int32_t effect);
// Null for a number without a routine.
Routine RoutineOf(int32_t effect);
// The constant's name ("HSTRIPES"), or "" outside the catalogue.
const char* NameOf(int32_t effect);

}  // namespace fx
}  // namespace kal
