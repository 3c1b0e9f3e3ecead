// The work of the bgpic library's commands, with their arguments read and
// converted: each returns the command's ErrorCode.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// LoadBGPic after its palette table was read: frees an existing picture,
// loads the file (pixels kept for later while preloading).
ErrorCode LoadBGPicFile(int32_t id, const char* file, int32_t transparentColour);
// Gradient types 0 (angle 0) and 1 (angle 90); any other type uses angle.
ErrorCode CreateGradientBGPic(int32_t id, int32_t type, uint32_t start, uint32_t end, int32_t width,
                              int32_t height, int32_t angle);
ErrorCode CreateTexturedBGPic(int32_t id, int32_t brush, int32_t width, int32_t height);
// ScaleBGPic: width and height in pixels or kKeepAspectRatio.
ErrorCode ScaleBGPic(int32_t id, int32_t width, int32_t height, bool smooth);
ErrorCode BrushToBGPic(int32_t brush, int32_t id);
ErrorCode BGPicToBrush(int32_t bgpic, int32_t id);

// DisplayBGPic: the picture becomes the display.
ErrorCode ShowBGPic(int32_t id);

struct BGPicPartRequest {
    int32_t id = 0;  // -1: the displayed picture
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t dx = 0, dy = 0;  // unresolved; the x and y arguments when omitted
    bool withLayers = false;
};
ErrorCode DisplayBGPicPart(const BGPicPartRequest& request);

}  // namespace kal
