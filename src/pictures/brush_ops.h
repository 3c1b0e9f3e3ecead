// The work of the brush library's object commands, with their arguments
// read and converted: each returns the command's ErrorCode.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

// LoadBrush's options (the defaults are those of a bare LoadBrush).
struct LoadBrushOptions {
    int32_t transparency = -1;
    int32_t loadAlpha = 0;
    int32_t globalAlpha = -1;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t cacheAlpha = 0;
    bool hasCache = false, hasCachedLoad = false;
    std::string cache, cachedLoad;  // image cache names (preloading only)
};
ErrorCode LoadBrushFile(int32_t id, const char* file, LoadBrushOptions options);

ErrorCode CreateBrush(int32_t id, int32_t width, int32_t height, uint32_t colour);
ErrorCode CopyBrush(int32_t source, int32_t dest);
ErrorCode DisplayBrush(int32_t id, int32_t x, int32_t y);
ErrorCode DisplayBrushPart(int32_t id, int32_t srcX, int32_t srcY, int32_t x, int32_t y, int32_t width,
                           int32_t height);
ErrorCode SetBrushTransparency(int32_t id, int32_t colour);
ErrorCode DeleteBrushMask(int32_t id);
ErrorCode DeleteBrushAlphaChannel(int32_t id);
ErrorCode CropBrush(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
ErrorCode SaveBrush(int32_t id, const char* file, uint32_t colour, int32_t format);
// GetBrushLink and ConvertToBrush: another object's graphics into brush id.
ErrorCode BrushFromObject(int32_t id, int32_t type, int32_t source, int32_t frame);

// The graphics of objects that libraries above the brushes own: each such
// library installs the finder of its object type (a null finder removes
// it). A finder returns false when it has no object of that number.
struct ObjectGraphics {
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;
};
using ObjectGraphicsFinder = bool (*)(int32_t id, ObjectGraphics* out);
void SetObjectGraphicsFinder(int32_t type, ObjectGraphicsFinder finder);

// The graphics of one frame (1-based) of an anim or a sprite, which the
// scene libraries own: each installs the finder of its kind (a null
// finder removes it). A finder returns the kind's "not found" code (with
// the number) or kErrAnimFrameRange for a frame out of range.
struct FrameGraphics {
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;
    int32_t transparentColour = -1;
};
using FrameGraphicsFinder = ErrorCode (*)(int32_t id, int32_t frame, FrameGraphics* out);
// type: 4 (ANIM) or 32 (SPRITE).
void SetFrameGraphicsFinder(int32_t type, FrameGraphicsFinder finder);

}  // namespace kal
