// One transition: what an FX command asked for, and the pictures
// RunTransition prepares for it before an effect routine brings the new
// picture onto the window frame by frame.
//
// Ownership: the request owns every picture it made (copies, snapshots,
// composed pictures) through its handles and frees them when it goes,
// also after an error; pictures of objects (a brush's bitmap) are only
// borrowed through the plain pointers.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "scene/speed_constants.h"

namespace kal {

struct ScriptState;
struct TextObject;
struct Layer;

// What the transition shows or removes (object type numbers).
enum class TransitionKind : int32_t {
    BGPic = 1,        // DisplayTransitionFX
    Brush = 3,        // DisplayBrushFX
    TextObject = 8,   // DisplayTextObjectFX
    Undo = 10,        // UndoFX
    BGPicPart = 13,   // DisplayBGPicPartFX
    Layer = 22,       // ShowLayerFX
    HideLayer = 25,   // HideLayerFX
    RemoveLayer = 26, // RemoveLayerFX
};

inline constexpr int32_t kRandomParameter = -1;

struct TransitionRequest {
    ScriptState* L = nullptr;  // the calling script (the abort check)
    TransitionKind type = TransitionKind::BGPic;
    int32_t effect = 0;
    int32_t id = 0;            // object number, or layer number
    int32_t x = 0, y = 0;      // the object's position on the window
    int32_t speed = kNormalSpeed;
    int32_t parameter = kRandomParameter;
    int32_t width = 0, height = 0;              // newPicture's size
    int32_t targetWidth = 0, targetHeight = 0;  // the displayed picture's size
    int32_t undoType = 0, undoOccurrence = 1;

    // The picture brought in, with its mask or alpha channel (at most one).
    const Bitmap* newPicture = nullptr;
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;
    // What the new picture replaces, or null; its top-left corner lies at
    // (oldX, oldY) on the window (0, 0 for a snapshot of the whole target,
    // x, y for one of the object's rectangle).
    const Bitmap* oldPicture = nullptr;
    int32_t oldX = 0, oldY = 0;

    const TextObject* textObject = nullptr;  // TYPEWRITER

    // DisplayBGPicPartFX: the part's corner in its picture (x, y are its
    // place on the window) and whether it was composed with its layers.
    int32_t partX = 0, partY = 0;
    bool withLayers = false;

    bool reverse = false;  // HideLayerFX, RemoveLayerFX, UndoFX

    // The layer operations: the layer concerned and its stack position,
    // found by the preparation. It is left out of the pictures of what it
    // covers.
    Layer* layer = nullptr;
    int32_t layerIndex = 0;

    // Whether an effect ran (not for an object wholly off the display);
    // set by the frame loop: frames drawn, and whether a quit request
    // stopped the effect before its last frame.
    bool effectRan = false;
    int32_t framesDrawn = 0;
    bool aborted = false;

    // Pictures made for this request.
    BitmapHandle ownedNew, ownedOld;
    BitmapHandle ownedComposed;  // the new picture drawn onto what it covers
    MaskHandle ownedMask;
    AlphaChannelHandle ownedAlpha;
};

}  // namespace kal
