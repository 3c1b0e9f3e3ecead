// The layers library's commands as plain functions over numbers (the
// command wrappers in layers_library.cpp read the arguments). Each checks
// the render state first (see CheckLayerCommandState), then that layers
// are on, unless said otherwise; layer numbers that do not exist give
// kErrLayerRange.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"
#include "scene/collision.h"

namespace kal {

// Own checks: double buffering, another render state, sprites on the
// displayed picture, an active clip region. Nothing is redrawn.
ErrorCode EnableLayers();
// Only the render state is checked; the layers stay.
ErrorCode DisableLayers();
ErrorCode InsertLayerCommand(int32_t n, int32_t type, int32_t id, int32_t x, int32_t y, bool hidden);
ErrorCode ShowLayer(int32_t n, int32_t x, int32_t y);
ErrorCode HideLayer(int32_t n);
ErrorCode RemoveLayer(int32_t n);
ErrorCode SwapLayers(int32_t a, int32_t b);
// level: 0..255 (-1 counts as 0).
ErrorCode SetLayerTransparency(int32_t n, int32_t level);
ErrorCode SetLayerTint(int32_t n, uint32_t colour, int32_t level);
ErrorCode UndoObject(int32_t type, int32_t id, int32_t occurrence, bool noRefresh);
ErrorCode FreeLayers();
ErrorCode NextFrame(int32_t n, int32_t x, int32_t y, int32_t frame);
ErrorCode SetLayerName(int32_t n, const std::string& name);
// The stack as DumpLayers prints it (render-state checks only).
ErrorCode DumpLayers(std::string* text);

// Collision tests: BRUSH, BOX and SPRITE need no layers; LAYER does.
ErrorCode BrushCollision(int32_t brush1, int32_t x1, int32_t y1, int32_t brush2, int32_t x2, int32_t y2, bool* hit);
ErrorCode LayerCollision(int32_t layer1, int32_t layer2, bool* hit);
ErrorCode SpriteCollision(int32_t sprite1, int32_t sprite2, bool* hit);

}  // namespace kal
