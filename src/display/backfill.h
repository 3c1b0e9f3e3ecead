// The backfill: the screen-size picture around the display (a colour, a
// vertical gradient, a tiled brush, or a brush placed on a colour or
// gradient).
#pragma once

#include <cstdint>
#include <vector>

#include "format/settings_kinds.h"
#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

struct BackfillSpec {
    BackfillKind kind = BackfillKind::None;
    int color = -1;       // colour, or the gradient's start colour
    int endColor = -1;    // the gradient's end colour
    const Bitmap* brush = nullptr;  // kinds 3 and 4
    const Mask* brushMask = nullptr;
    int pictureX = kPosCenter, pictureY = kPosCenter;  // kind 4: #CENTER, #LEFT, ... or literal
};

// Fills width x height pixels (0x00RRGGBB) by the request. Kinds 3 and 4
// without a brush give kErrBrushNotFound.
ErrorCode FillBackfill(const BackfillSpec& request, int width, int height, std::vector<uint32_t>* out);

// Top-to-bottom gradient: row j gets start + j * (end - start) / height per
// channel (integer arithmetic, truncating).
void FillVerticalGradient(uint32_t* pixels, int width, int height, uint32_t start, uint32_t end);

// How the display reaches the brushes of the backfill (kinds 3 and 4):
// the brush library installs these.
struct BackfillBrushHooks {
    // Loads file as brush id (transparent colour or -1).
    ErrorCode (*load)(int id, const char* file, int transparentColour) = nullptr;
    // The brush's bitmap and mask, false when it does not exist.
    bool (*find)(int id, const Bitmap** bitmap, const Mask** mask) = nullptr;
    ErrorCode (*copy)(int from, int to) = nullptr;
    ErrorCode (*scale)(int id, int width, int height) = nullptr;
    void (*release)(int id) = nullptr;
};
void SetBackfillBrushHooks(const BackfillBrushHooks* hooks);
const BackfillBrushHooks& CurrentBackfillBrushHooks();

}  // namespace kal
