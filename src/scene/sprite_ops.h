// The work of the sprite library's commands, with their arguments read
// and converted: each returns the command's ErrorCode.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"
#include "scene/anim_grid.h"

namespace kal {

// CreateSprite from a brush (the whole brush, or frames cut in a grid when
// `grid` is given), an anim, a text object or a sprite (linked).
// argCount: the command's arguments (a grid needs 6 or more; anims, text
// objects and sprites take at most 3).
ErrorCode CreateSprite(int32_t id, int32_t type, int32_t source, int argCount, const FrameGrid& grid);

struct LoadSpriteOptions {
    int32_t transparency = -1;
    bool loadAlpha = false;
    FrameGrid grid;                 // width or height < 1: the whole picture is one frame
    int32_t cacheAlpha = 0;
    bool hasCache = false, hasCachedLoad = false;
    std::string cache, cachedLoad;  // image cache names (preloading only)
};
ErrorCode LoadSpriteFile(int32_t id, const char* file, const LoadSpriteOptions& options);

// DisplaySpriteAt: frame 0 = the next frame (or 1 for a sprite not shown yet).
ErrorCode DisplaySpriteAt(int32_t id, int32_t x, int32_t y, int32_t frame);
ErrorCode RemoveSprite(int32_t id);
// keep: the sprites stay painted into the background.
ErrorCode RemoveSprites(bool keep);
// ScaleSprite: width and height in pixels or kKeepAspectRatio.
ErrorCode ScaleSprite(int32_t id, int32_t width, int32_t height, bool smooth);
ErrorCode CopySprite(int32_t source, int32_t dest);
ErrorCode FlipSprite(int32_t id, bool horizontal);

}  // namespace kal
