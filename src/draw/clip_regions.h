// Clip regions: numbered rectangles (optionally shaped by a copy of a
// brush's mask) that a picture can be given so that drawing stays inside
// them. The graphics library owns them; DrawBrush and the drawing commands
// apply the one the target picture points at.
#pragma once

#include <cstdint>

#include "imaging/draw_target.h"
#include "runtime/error_codes.h"

namespace kal {

struct ClipRegion {
    ClipRegion* next = nullptr;
    int32_t id = 0;
    ClipRegionView view;  // x, y (never negative), size and shape
    Mask* shape = nullptr;  // owned; view.shape points at it
};

// Region types of CreateClipRegion.
inline constexpr int32_t kClipRegionBox = 14;    // #BOX
inline constexpr int32_t kClipRegionShape = 28;  // #SHAPE

struct ClipRegionRequest {
    int32_t id = 0;
    int32_t type = kClipRegionBox;
    int32_t brush = 0;  // SHAPE
    int32_t x = 0, y = 0, width = 0, height = 0;  // BOX (SHAPE: the brush's size)
};

// An existing region with the number is freed first. 1055 for another
// type, a size below 1 or a region wholly left of or above the target;
// 1173 / 1171 for a missing brush or one without a mask; 1000.
ErrorCode CreateClipRegion(const ClipRegionRequest& request);
// id > 0: the region becomes the target picture's (1161 with layers, 1055
// while a mask or alpha channel is selected, 1214, 1224 when it does not
// fit); id <= 0 removes it. The text cursor and margins follow.
ErrorCode SetClipRegion(int32_t id);
// 1214 when missing. No picture points at the region afterwards.
ErrorCode FreeClipRegion(int32_t id);
// Null when absent.
ClipRegion* FindClipRegion(int32_t id);
void FreeAllClipRegions();

// Sprites shown with a clip region follow it; the sprite library installs
// this to drop a freed region from its instances (and refresh them).
using ClipRegionFreedFn = void (*)(const ClipRegionView* region);
void SetClipRegionFreedHook(ClipRegionFreedFn fn);

}  // namespace kal
