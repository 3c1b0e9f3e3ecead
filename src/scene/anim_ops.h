// The work of the anim library's commands, with their arguments read and
// converted: each returns the command's ErrorCode.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// LoadAnim: transparentColour -1 for none; fromDisk keeps the file open.
ErrorCode LoadAnimFile(int32_t id, const char* file, int32_t transparentColour, bool fromDisk);
// PlayAnim: x and y may be position constants; delay in 1/50 s between
// frames; times = 0 plays until the user quits.
ErrorCode PlayAnim(ScriptState* L, int32_t id, int32_t x, int32_t y, int32_t delay, int32_t times);
// PlayAnimDisk: the file as anim kPlayAnimDiskId, played and freed.
ErrorCode PlayAnimDisk(ScriptState* L, const char* file, int32_t x, int32_t y, int32_t delay, int32_t colour,
                       int32_t times);
// ScaleAnim: width and height in pixels or kKeepAspectRatio.
ErrorCode ScaleAnim(int32_t id, int32_t width, int32_t height, bool smooth);
ErrorCode CreateAnimFromBrush(int32_t id, int32_t brush, int32_t width, int32_t height, int32_t frames,
                              int32_t framesPerRow, int32_t x, int32_t y);
ErrorCode CopyAnim(int32_t source, int32_t dest);
// GetAnimFrame: frame 1-based.
ErrorCode BrushFromAnimFrame(int32_t brush, int32_t frame, int32_t anim);
// LoadAnimFrame: frame 1-based, -1 the last.
ErrorCode BrushFromAnimFile(int32_t brush, int32_t frame, const char* file, int32_t colour);

}  // namespace kal
