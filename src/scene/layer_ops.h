// The layer operations behind the layers library, the move queues and
// the display commands of other libraries: inserting, deleting, moving
// and refreshing layers, and stepping anim layers. They work on
// TargetPicture's stack and refresh what they change unless a BGPic is
// selected (whose layers are only recorded) or the caller collects the
// changed areas itself.
#pragma once

#include <cstdint>

#include "imaging/rect.h"
#include "runtime/error_codes.h"
#include "scene/layer.h"

namespace kal {

struct BGPic;
class DirtyRegion;

// x or y equal to this keeps the layer's coordinate.
inline constexpr int32_t kUseLayerPosition = 100000;

// True while SelectBGPic is active: layer changes are recorded, not shown.
bool RecordingOnly();

// Composes the layer's rectangle again on TargetPicture and shows it.
void RefreshLayer(const Layer& layer);
// The areas that moving layer l from rectangle `before` dirties: the
// bounding box of old and new when they overlap, else each on its own.
void AddMoveArea(DirtyRegion& region, const BGPic* pic, const Rect& before, const Rect& after);
// MoveLayerTo: stores the new position (kUseLayerPosition keeps one) and
// refreshes the old and new rectangles.
void MoveLayerTo(Layer& layer, int32_t x, int32_t y);

// InsertLayerAt: a layer of a brush, anim or text object at number n of
// TargetPicture (n beyond the top: on top), at (x, y) with the object's
// size. kErrLayerRange for n <= 0; the kind's "not found" code;
// kErrWrongUsage for another type; anims decoded frame by frame decode
// frame 0 at once (their error, and no layer). Refreshed unless hidden,
// noRefresh or recording. `rect` (optional) receives the new rectangle.
ErrorCode InsertLayerAt(int32_t n, int32_t type, int32_t id, int32_t x, int32_t y, bool noRefresh, bool hidden,
                        Rect* rect = nullptr);
// DeleteLayer by number (kErrLayerRange when there is none) or by type and
// object number (the occurrence-th from the top; finding none is no
// error). Buttons of the layer go with it. Its rectangle is refreshed
// unless noRefresh or recording; `deleted` (optional) receives it, left
// empty when nothing was deleted.
ErrorCode DeleteLayerAt(int32_t n, bool noRefresh, Rect* deleted = nullptr);
ErrorCode DeleteLayerByObject(int32_t type, int32_t id, int32_t occurrence, bool noRefresh, Rect* deleted = nullptr);

// NextFrameIndex: wanted 0 -> the next frame (wrapping to 0); -1 -> the
// last; 1..count -> that frame (0-based); anything else -1.
int32_t NextFrameIndex(int32_t current, int32_t count, int32_t wanted);
// Steps an anim layer to frame `wanted` (as NextFrameIndex): kErrNotAnimLayer
// for another kind, kErrWrongUsage when detached, kErrAnimFrameRange out of range;
// a layer with a private frame decodes the new one. Nothing is redrawn.
ErrorCode StepAnimLayer(Layer& layer, int32_t wanted);

}  // namespace kal
