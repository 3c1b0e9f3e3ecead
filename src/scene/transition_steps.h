// The steps of RunTransition that depend on what the transition shows:
// preparing the new picture by type, and completing the change as the
// plain command would. Internal to the transition engine.
#pragma once

#include "runtime/error_codes.h"
#include "scene/object_type.h"
#include "scene/transition_request.h"

namespace kal {

// Finds the object and fills in the new picture (borrowed or made), its
// mask or alpha channel, its size and place. *runEffect becomes false when
// the object lies wholly outside the displayed picture: no effect runs,
// the completion still does its part.
ErrorCode PrepareByType(TransitionRequest& request, bool* runEffect);

// Leaves the picture, brush, layer or text object as the plain command
// would. After a stopped effect the window is brought up to date too.
ErrorCode CompleteTransition(TransitionRequest& request);

// The layer operations' preparation (step of PrepareByType) and
// completion: ShowLayerFX, HideLayerFX, RemoveLayerFX, UndoFX.
ErrorCode PrepareLayer(TransitionRequest& request, bool* runEffect);
ErrorCode CompleteLayer(TransitionRequest& request);

// While it lives, the request's layer is left out of every composition
// (the pictures of what it covers).
class LayerLeftOut {
public:
    explicit LayerLeftOut(TransitionRequest& request);
    ~LayerLeftOut();
    LayerLeftOut(const LayerLeftOut&) = delete;
    LayerLeftOut& operator=(const LayerLeftOut&) = delete;

private:
    Layer* layer_;
    ObjectType type_ = ObjectType::None;
};

// The SCROLL effects: the object is moved in (or out) by the move-object
// engine instead of being wiped.
ErrorCode ScrollTransition(TransitionRequest& request);

}  // namespace kal
