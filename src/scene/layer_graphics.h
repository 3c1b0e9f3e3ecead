// What a layer shows, by kind. Each kind of object that layers show by
// number has a source: brushes (also for BRUSHPART layers), BGPics
// (BGPICPART layers) and text objects are built in; anims come from their
// own library, which installs its source with SetLayerObjectSource when it
// opens. Until then no anim exists: inserting or composing one finds
// nothing ("Could not find anim %ld!").
//
// Drawn kinds (TEXTOUT, PRINT and the shapes) show the layer's private
// graphics; the table in layer_graphics.cpp lists them, and a new drawn
// kind is one more row there. Nothing else in the layer code knows kinds.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"
#include "scene/layer.h"
#include "scene/object_type.h"

namespace kal {

// The graphics a layer shows and the size they are shown at. The records
// belong to the object or to the layer; they are valid until either changes.
struct LayerGraphics {
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;
    int32_t width = 0, height = 0;
};

// A decoded anim frame for a layer of its own (anims that decode their
// frames one at a time).
struct DecodedFrame {
    BitmapHandle bitmap;
    MaskHandle mask;
};

struct LayerObjectSource {
    ErrorCode notFound = kErrWrongUsage;  // set by the table: the kind's "Could not find ... %ld!"
    // The object's graphics at its current size (frame: anims, 0-based);
    // false when there is no object with that number.
    bool (*find)(int32_t id, int32_t frame, LayerGraphics* out) = nullptr;
    // Anims: the number of frames, and decoding one frame for a layer at
    // the anim's current size (kErrAnimFrame "Error loading animation
    // frame!" or kErrOutOfMemory); an anim whose frames stay in memory
    // gives no frame (out stays empty: the layer shows the anim's own).
    int32_t (*frameCount)(int32_t id) = nullptr;
    ErrorCode (*decodeFrame)(int32_t id, int32_t frame, DecodedFrame* out) = nullptr;
};

// Installs (copied) or, with null, removes the source of a kind; only
// BRUSH, BGPIC, ANIM and TEXTOBJECT have sources.
void SetLayerObjectSource(ObjectType type, const LayerObjectSource* source);
// The source of the object a layer of this type refers to (BRUSHPART:
// brushes, BGPICPART: BGPics), or null for drawn kinds and unknown types.
const LayerObjectSource* ObjectSourceFor(ObjectType layerType);
// Brushes, BGPics and text objects (the layers library installs them when
// it opens; text objects live in the text layer below).
void InstallBuiltInLayerSources();
void InstallTextObjectLayerSource();

// Kinds whose layers show private graphics they were made with.
bool IsDrawnKind(ObjectType type);

// The graphics a layer shows now: a detached layer its copy; otherwise by
// kind (see the header comment). The kind's "not found" code (with the
// number) for a missing object; kErrWrongUsage for NOOBJECT and types no
// layer shows.
ErrorCode GetLayerGraphics(const Layer& layer, LayerGraphics* out);

}  // namespace kal
