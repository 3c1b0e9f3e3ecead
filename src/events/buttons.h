// Callback buttons: screen areas of a background picture that call script
// handlers when the pointer enters or leaves them and when either mouse
// button is pressed or released over them. A button is a rectangle
// (#SIMPLEBUTTON) or follows a layer of the picture (#LAYERBUTTON; with
// pixelExact only the layer's visible pixels count, with whileHidden it
// also reacts while the layer is hidden). Each picture keeps its buttons
// in creation order; the first button hit gets a press.
// Script thread only.
#pragma once

#include <memory>
#include <vector>

#include "events/handler_ref.h"
#include "pictures/bgpic.h"
#include "platform/event_queue.h"

namespace kal {

struct Layer;

enum ButtonType : int { kSimpleButton = 0, kLayerButton = 1 };

enum ButtonHandler : int {
    kOnMouseOver, kOnMouseOut, kOnMouseDown, kOnMouseUp, kOnRightMouseDown, kOnRightMouseUp,
    kButtonHandlerCount
};
// The field names of MakeButton's handler table, in ButtonHandler order.
extern const char* const kButtonHandlerFields[kButtonHandlerCount];

struct Button {
    int type = kSimpleButton;
    int id = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive; 0 for layer buttons
    bool enabled = true;
    bool leftPressed = false, rightPressed = false;
    bool over = false;
    HandlerRef handlers[kButtonHandlerCount];
    Layer* layer = nullptr;
    bool pixelExact = false;
    bool whileHidden = false;
};

// The buttons of a picture (null when it has none yet; Ensure creates).
using ButtonList = std::vector<std::unique_ptr<Button>>;
ButtonList* PictureButtons(BGPic* pic);
ButtonList* EnsurePictureButtons(BGPic* pic);
Button* FindButton(BGPic* pic, int id);
// Releases the handlers and removes the button (false when missing).
bool DeleteButton(BGPic* pic, int id);
// Frees every button of the picture (the picture goes).
void ReleasePictureButtons(BGPic* pic);
// A layer goes: the picture's button on it goes too.
void DeleteButtonsOfLayer(BGPic* pic, const Layer* layer);
// The button on that layer, or null.
Button* FindLayerButton(BGPic* pic, const Layer* layer);

// The picture whose buttons take mouse input: the target picture while
// the display or a BGPic selected with SelectBGPic is the target; null
// otherwise (no display, a brush selected).
BGPic* ButtonPicture();

// Whether the pointer (client coordinates of the display) is on it.
bool HitButton(const Button& b, int x, int y);
// Enabled, and for a layer button its layer shown (or whileHidden).
bool TakesPart(const Button& b);

// Mouse-button delivery of a queued button record (left or right, press
// or release) to the picture's buttons; *delivered tells whether a handler
// ran. Returns the handler's result.
ErrorCode DeliverMouseButton(ScriptState* L, BGPic* pic, const EventRecord& record, bool* delivered);
// The hover pass: over and out changes, repeated after every delivery
// until a walk delivers nothing.
ErrorCode HoverPass(ScriptState* L, int x, int y, bool* delivered);

}  // namespace kal
