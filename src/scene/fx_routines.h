// The effect routines, one per family; each reads the request's effect
// number for the member of its family. Internal to the catalogue.
#pragma once

#include "runtime/error_codes.h"

namespace kal {

struct TransitionRequest;

namespace fx {

// Wipes that copy strips of the new picture (fx_stripes.cpp, fx_curtains.cpp, fx_lines.cpp).
ErrorCode RunStripes(TransitionRequest& r);      // HSTRIPES*, VSTRIPES*
ErrorCode RunBlinds(TransitionRequest& r);       // HBLINDS*, VBLINDS*
ErrorCode RunCurtain(TransitionRequest& r);      // the four curtains
ErrorCode RunBars(TransitionRequest& r);
ErrorCode RunQuarters(TransitionRequest& r);
ErrorCode RunReveal(TransitionRequest& r);       // REVEALLEFT .. REVEALBOTTOM
ErrorCode RunLines(TransitionRequest& r);        // VLINES2, HLINES2, HLINES, VLINES
// Rectangles and tiles (fx_rects.cpp, fx_tiles.cpp, fx_grow.cpp).
ErrorCode RunRect(TransitionRequest& r);         // RECT*
ErrorCode RunRectBack(TransitionRequest& r);     // RECTBACK*
ErrorCode RunPuzzle(TransitionRequest& r);
ErrorCode RunDiagonal(TransitionRequest& r);
ErrorCode RunSpiral(TransitionRequest& r);
ErrorCode RunSwiss(TransitionRequest& r);
ErrorCode RunQuadRect(TransitionRequest& r);
ErrorCode RunSplit(TransitionRequest& r);        // HSPLIT, VSPLIT
ErrorCode RunUpNDown(TransitionRequest& r);
// Whole pictures moving (fx_push.cpp, fx_slide.cpp).
ErrorCode RunPush(TransitionRequest& r);         // PUSH*
ErrorCode RunGate(TransitionRequest& r);         // the four gates
ErrorCode RunStrangePush(TransitionRequest& r);  // HSTRANGEPUSH, VSTRANGEPUSH
ErrorCode RunSlide(TransitionRequest& r);        // SLIDE*
ErrorCode RunCard(TransitionRequest& r);         // CARDTOP, CARDBOTTOM
// Scaling (fx_stretch.cpp, fx_squeeze.cpp).
ErrorCode RunStretch(TransitionRequest& r);      // STRETCH*, ZOOMCENTER .. ZOOMNORTHWEST
ErrorCode RunZoomInOut(TransitionRequest& r);    // ZOOMIN, ZOOMOUT
ErrorCode RunCrush(TransitionRequest& r);        // CRUSH*
ErrorCode RunFlipCoin(TransitionRequest& r);     // the four flip coins
ErrorCode RunTurnDown(TransitionRequest& r);     // TURNDOWN*
// Flow, roll, typewriter (fx_flow.cpp, fx_roll.cpp, fx_typewriter.cpp).
ErrorCode RunFlow(TransitionRequest& r);         // HFLOWTOP .. VFLOWRIGHT
ErrorCode RunRoll(TransitionRequest& r);         // ROLL*, WALLPAPER*
ErrorCode RunTypewriter(TransitionRequest& r);
// Pixel effects (fx_mosaic.cpp, fx_fade.cpp, fx_water.cpp, fx_strudel.cpp, fx_dissolve.cpp).
ErrorCode RunPixelZoom(TransitionRequest& r);    // PIXELZOOM1, PIXELZOOM2
ErrorCode RunCrossFade(TransitionRequest& r);
ErrorCode RunFade(TransitionRequest& r);         // FADE, BLEND
ErrorCode RunWater(TransitionRequest& r);        // WATER1 .. WATER4
ErrorCode RunStrudel(TransitionRequest& r);
ErrorCode RunDissolve(TransitionRequest& r);
// Growing masks (fx_masks.cpp).
ErrorCode RunClockWipe(TransitionRequest& r);
ErrorCode RunSun(TransitionRequest& r);
ErrorCode RunStar(TransitionRequest& r);

}  // namespace fx
}  // namespace kal
