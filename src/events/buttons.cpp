/*
 * Keeps the callback buttons of each picture and turns mouse input into handler calls. The list
 * hangs off the picture and owns its buttons, and the script handlers in them are released
 * separately before a button is freed. Mouse records and the hover pass both filter with
 * TakesPart, test with HitButton and call through Deliver. A handler may delete buttons or change
 * the target, so the pressed and over flags are updated before the call and neither the button nor
 * the list is touched after it.
 */
#include "events/buttons.h"

#include <algorithm>

#include "events/button_layers.h"
#include "events/handler_call.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_state.h"

namespace kal {

const char* const kButtonHandlerFields[kButtonHandlerCount] = {
    "onmouseover", "onmouseout", "onmousedown", "onmouseup", "onrightmousedown", "onrightmouseup",
};

namespace {

// Indexed by ButtonHandler just like the field names, so both arrays must keep the same order.
const char* const kActions[kButtonHandlerCount] = {
    "OnMouseOver", "OnMouseOut", "OnMouseDown", "OnMouseUp", "OnRightMouseDown", "OnRightMouseUp",
};

void ReleaseButton(Button& b) {
    ScriptState* L = HandlerMachine();
    for (HandlerRef& h : b.handlers) ReleaseHandler(L, h);
}

// The rectangle the message reports: a layer button's is its layer's.
void MessageRect(const Button& b, int* x, int* y, int* w, int* h) {
    if (b.type == kLayerButton && b.layer) {
        LayerArea a = LayerAreaOf(b.layer);
        *x = a.x, *y = a.y, *w = a.width, *h = a.height;
        return;
    }
    *x = b.x1, *y = b.y1, *w = b.x2 - b.x1 + 1, *h = b.y2 - b.y1 + 1;
}

// Calls the button's handler for the event; the button may be gone when
// this returns (the handler can delete it).
ErrorCode Deliver(ScriptState* L, const Button& b, ButtonHandler which, bool* delivered) {
    // Without a handler *delivered stays as it was, so a hover walk simply goes on to the next
    // button.
    if (!IsSet(b.handlers[which])) return kOk;
    int x, y, w, h;
    MessageRect(b, &x, &y, &w, &h);
    HandlerMessage m(kActions[which]);
    m.Number("id", b.id).Number("x", x).Number("y", y).Number("width", w).Number("height", h);
    m.Number("mousedown", b.leftPressed).Number("rightmousedown", b.rightPressed);
    // A local copy, because the button holding the original may be deleted during the call.
    HandlerRef handler = b.handlers[which];
    *delivered = true;
    return CallHandler(L, handler, m);
}

}  // namespace

ButtonList* PictureButtons(BGPic* pic) { return pic ? static_cast<ButtonList*>(pic->buttons) : nullptr; }

ButtonList* EnsurePictureButtons(BGPic* pic) {
    // The picture holds this as a plain owning pointer until ReleasePictureButtons deletes it.
    if (!pic->buttons) pic->buttons = new ButtonList();
    return PictureButtons(pic);
}

Button* FindButton(BGPic* pic, int id) {
    if (ButtonList* list = PictureButtons(pic))
        for (auto& b : *list)
            if (b->id == id) return b.get();
    return nullptr;
}

Button* FindLayerButton(BGPic* pic, const Layer* layer) {
    if (ButtonList* list = PictureButtons(pic))
        for (auto& b : *list)
            if (b->type == kLayerButton && b->layer == layer) return b.get();
    return nullptr;
}

bool DeleteButton(BGPic* pic, int id) {
    ButtonList* list = PictureButtons(pic);
    if (!list) return false;
    auto it = std::find_if(list->begin(), list->end(), [id](const auto& b) { return b->id == id; });
    if (it == list->end()) return false;
    // Taken out of the list first, so the list is already consistent while the handlers are
    // released; the button itself is freed on return.
    std::unique_ptr<Button> gone = std::move(*it);
    list->erase(it);
    ReleaseButton(*gone);
    return true;
}

void DeleteButtonsOfLayer(BGPic* pic, const Layer* layer) {
    while (Button* b = FindLayerButton(pic, layer)) DeleteButton(pic, b->id);
}

void ReleasePictureButtons(BGPic* pic) {
    ButtonList* list = PictureButtons(pic);
    if (!list) return;
    // Detached before the release, so a lookup from here on finds no buttons instead of a list
    // being torn down.
    pic->buttons = nullptr;
    for (auto& b : *list) ReleaseButton(*b);
    delete list;
}

BGPic* ButtonPicture() {
    const PictureTargets& t = Targets();
    switch (RenderState()) {
        case kRenderDisplay:
        case kRenderSelectBGPic: return TargetPicture();
        default: break;
    }
    // Double buffering draws into a stand-in of the displayed picture; its
    // buttons stay the displayed picture's.
    if (t.doubleBufferActive && !t.doubleBufferSuspended) return DisplayedBGPic();
    return nullptr;
}

bool TakesPart(const Button& b) {
    if (!b.enabled) return false;
    return b.type != kLayerButton || b.whileHidden || !LayerIsHidden(b.layer);
}

bool HitButton(const Button& b, int x, int y) {
    if (b.type != kLayerButton) return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
    if (!b.layer) return false;
    LayerArea a = LayerAreaOf(b.layer);
    // The last column is x + width - 1: a layer at 5 that is 10 wide is hit from 5 to 14. The
    // pixel test runs only for points inside this rectangle.
    if (x < a.x || x > a.x + a.width - 1 || y < a.y || y > a.y + a.height - 1) return false;
    return !b.pixelExact || LayerShowsPixel(b.layer, x, y);
}

ErrorCode DeliverMouseButton(ScriptState* L, BGPic* pic, const EventRecord& record, bool* delivered) {
    ButtonList* list = PictureButtons(pic);
    if (!list) return kOk;
    const bool left = record.type == kEventLeftButton;
    const bool press = record.c == 1;
    const int x = record.a, y = record.b;
    for (auto& owned : *list) {
        Button& b = *owned;
        if (!TakesPart(b) || !HitButton(b, x, y)) continue;
        // Left and right are tracked apart, so holding one does not affect the release of the
        // other.
        bool& pressed = left ? b.leftPressed : b.rightPressed;
        if (press) {
            // Set before the call because the message reports it: mousedown is already true for a
            // press and false again for a release. The press ends at this button even when it has
            // no handler for it.
            pressed = true;
            return Deliver(L, b, left ? kOnMouseDown : kOnRightMouseDown, delivered);
        }
        // A release goes to the button the press went to.
        if (!pressed) continue;
        pressed = false;
        return Deliver(L, b, left ? kOnMouseUp : kOnRightMouseUp, delivered);
    }
    // Released away from its button: nothing is held any longer.
    if (!press)
        for (auto& b : *list)
            if (b->enabled) (left ? b->leftPressed : b->rightPressed) = false;
    return kOk;
}

namespace {

// One walk of the hover pass; *walkDelivered when a handler ran (it may
// have changed the buttons, so the caller starts over).
ErrorCode HoverWalk(ScriptState* L, ButtonList& list, int x, int y, bool* walkDelivered) {
    // Both must be known before any flag changes, hence two loops. The first button hit in list
    // order gets the pointer, so of two overlapping buttons the earlier one wins and the later one
    // counts as left.
    Button* pointer = nullptr;
    Button* held = nullptr;
    for (auto& b : list) {
        if (!TakesPart(*b)) continue;
        if (!pointer && HitButton(*b, x, y)) pointer = b.get();
        if (b->leftPressed || b->rightPressed) held = b.get();
    }
    for (auto& owned : list) {
        Button& b = *owned;
        if (!TakesPart(b)) continue;
        // A held button keeps the pointer: it gets no out until released,
        // and no other button changes meanwhile.
        if (held && &b != held) continue;
        if (&b == pointer && !b.over) {
            // Flipped before the call, so the walk that follows sees no change here and does not
            // deliver the same event again.
            b.over = true;
            ErrorCode e = Deliver(L, b, kOnMouseOver, walkDelivered);
            // Once a handler has run, the list being iterated may have changed or gone, so the
            // walk stops here. If the pointer moves from a later button to an earlier one, this
            // walk delivers the over and the next one the out.
            if (*walkDelivered || e) return e;
        } else if (&b != pointer && b.over && !held) {
            b.over = false;
            ErrorCode e = Deliver(L, b, kOnMouseOut, walkDelivered);
            if (*walkDelivered || e) return e;
        }
    }
    return kOk;
}

}  // namespace

ErrorCode HoverPass(ScriptState* L, int x, int y, bool* delivered) {
    for (;;) {
        // Looked up again for every walk, since a handler may have selected another picture or
        // freed the list.
        ButtonList* list = PictureButtons(ButtonPicture());
        if (!list) return kOk;
        bool walkDelivered = false;
        if (ErrorCode e = HoverWalk(L, *list, x, y, &walkDelivered)) return e;
        if (!walkDelivered) return kOk;
        *delivered = true;
    }
}

}  // namespace kal
