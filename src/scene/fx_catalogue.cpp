/*
 * Answers questions about an effect from its number alone: which traits it has, what snapshot it
 * needs, which routine runs it and what it is called. Nearly every answer tests ranges of effect
 * constants, so it depends on their numeric order; a constant inserted or moved inside a range
 * silently joins or leaves that group. The functions keep no state and can be called in any order.
 */
#include "format/player_constants.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"

namespace kal::fx {

namespace {

// Both ends belong to the range.
bool Between(int32_t e, int32_t lo, int32_t hi) { return e >= lo && e <= hi; }

}  // namespace

// Count is one past the last effect, so negative numbers and Count itself are outside.
bool InCatalogue(int32_t e) { return Between(e, 0, Count - 1); }

bool WholePictureOnly(int32_t e) {
    return Between(e, HOpenGate, PushBottom) || Between(e, SlideLeft, SlideBottom) || e == CardTop ||
           e == CardBottom || Between(e, ZoomIn, TurnDownRight);
}

// The same tests as AnimatesObject plus Fade and Blend; a change to the shared ranges usually
// concerns both functions.
bool HandlesMaskAlpha(int32_t e) {
    return Between(e, StretchLeft, VFlowRight) || Between(e, RollTop, WallpaperLeft) || e == Typewriter ||
           e == Fade || e == Blend || e == PixelZoom1 || e == PixelZoom2;
}

bool AnimatesObject(int32_t e) {
    return Between(e, StretchLeft, VFlowRight) || Between(e, RollTop, WallpaperLeft) || e == Typewriter ||
           e == PixelZoom1 || e == PixelZoom2;
}

// Dissolve, for example, copies the old picture into a work bitmap and puts new pixels into it a
// few at a time, blending where there is an alpha channel.
bool MixesOldIntoNew(int32_t e) {
    return e == ClockWipe || e == Star || Between(e, Sun, Blend) || Between(e, Water1, Dissolve);
}

bool IsScroll(int32_t e) { return Between(e, ScrollLeft, ScrollNorthWest); }

// The WholeTarget test comes first and wins if a number also fits the second one. The last range
// runs to Count - 1, so an effect added at the end of the catalogue gets ObjectRect without a
// change here.
Snapshot SnapshotOf(int32_t e) {
    if (Between(e, StretchLeft, VFlowRight) || e == HStrangePush || e == VStrangePush) return Snapshot::WholeTarget;
    if (e == HOpenGate || e == VOpenGate || Between(e, PushLeft, PushBottom) || Between(e, RollTop, WallpaperLeft) ||
        e == ClockWipe || e == Star || Between(e, SlideLeft, SlideBottom) || Between(e, CardTop, Count - 1))
        return Snapshot::ObjectRect;
    return Snapshot::None;
}

// The first matching test decides. Callers must be ready for null, which is the answer for scroll
// effects and for numbers outside the catalogue.
Routine RoutineOf(int32_t e) {
    if (Between(e, HStripes, VStripes64)) return RunStripes;
    if (Between(e, HBlinds8, VBlinds128)) return RunBlinds;
    // Routines that serve several effects look at r.effect again. RunCurtain handles HCloseCurtain
    // in its default case, so any further number let into this range would also run as that one.
    if (Between(e, VOpenCurtain, HCloseCurtain)) return RunCurtain;
    if (e == Bars) return RunBars;
    if (e == Quarters) return RunQuarters;
    if (Between(e, RevealLeft, RevealBottom)) return RunReveal;
    if (Between(e, VLines2, VLines)) return RunLines;
    if (Between(e, RectCenter, RectNorthWest)) return RunRect;
    if (Between(e, StretchLeft, ZoomNorthWest)) return RunStretch;
    if (Between(e, HFlowTop, VFlowRight)) return RunFlow;
    if (Between(e, HOpenGate, VCloseGate)) return RunGate;
    if (Between(e, PushLeft, PushBottom)) return RunPush;
    if (e == Puzzle) return RunPuzzle;
    if (e == Diagonal) return RunDiagonal;
    if (Between(e, RollTop, WallpaperLeft)) return RunRoll;
    if (Between(e, RectBackCenter, RectBackNorthWest)) return RunRectBack;
    if (e == ClockWipe) return RunClockWipe;
    if (e == Star) return RunStar;
    if (e == HStrangePush || e == VStrangePush) return RunStrangePush;
    if (Between(e, SlideLeft, SlideBottom)) return RunSlide;
    if (e == Spiral) return RunSpiral;
    if (e == Swiss) return RunSwiss;
    if (e == QuadRect) return RunQuadRect;
    if (e == HSplit || e == VSplit) return RunSplit;
    if (e == UpNDown) return RunUpNDown;
    if (e == CardTop || e == CardBottom) return RunCard;
    if (e == Typewriter) return RunTypewriter;
    if (e == Sun) return RunSun;
    if (e == CrossFade) return RunCrossFade;
    if (e == Fade || e == Blend) return RunFade;
    if (e == ZoomIn || e == ZoomOut) return RunZoomInOut;
    if (Between(e, CrushLeft, CrushBottom)) return RunCrush;
    if (Between(e, VFlipCoin, HLowFlipCoin)) return RunFlipCoin;
    if (Between(e, TurnDownTop, TurnDownRight)) return RunTurnDown;
    if (e == PixelZoom1 || e == PixelZoom2) return RunPixelZoom;
    if (Between(e, Water1, Water4)) return RunWater;
    if (e == Strudel) return RunStrudel;
    if (e == Dissolve) return RunDissolve;
    return nullptr;  // the SCROLL effects run no routine; nothing else is one
}

// Gives an empty string, not null, for an unknown number. The table is searched from its start on
// each call and ends at the entry with a null name.
const char* NameOf(int32_t e) {
    if (!InCatalogue(e)) return "";
    // The constant table lists every effect under its own name first.
    for (const ConstantEntry* c = kTransitionFXConstants; c->name; ++c)
        if (c->number == e) return c->name;
    return "";
}

}  // namespace kal::fx
