/*
 * Takes the input events of the display window one at a time and turns them into state that others
 * read: Geometry, the pointer and button variables, the key state, the flags in WindowState and
 * the event queue. A left press in a grab zone of a borderless window starts a drag or corner
 * resize instead of a click; the following motion events carry it out and the release ends it.
 * Until then the dragging or cornerSizing flag decides how motion, move and resize events are
 * treated. Held keys are remembered from press to release.
 */
#include "platform/window_proc.h"

#include <algorithm>
#include <iterator>

#include "platform/event_queue.h"
#include "platform/clock.h"
#include "platform/controllers.h"
#include "platform/frame_handoff.h"
#include "platform/key_translation.h"

namespace kal {

namespace {

void ClientToOuterPosition(int clientX, int clientY) {
    Geometry.windowX = clientX - Geometry.clientOffsetX;
    Geometry.windowY = clientY - Geometry.clientOffsetY;
}

// The code each held key gave when it went down: its release clears that
// entry of the key state even when the shift state changed in between (the
// release would translate to another character).
struct HeldKey {
    int sym;
    int code;
};
HeldKey g_held[32];
int g_heldCount = 0;

int ReleasedKeyCode(int sym, int mods) {
    for (int i = 0; i < g_heldCount; ++i) {
        if (g_held[i].sym != sym) continue;
        int code = g_held[i].code;
        // The last entry fills the gap, so the table stays dense; its order has no meaning.
        g_held[i] = g_held[--g_heldCount];
        return code;
    }
    return TranslateKey(sym, mods);
}

void NoteHeldKey(int sym, int code) {
    for (int i = 0; i < g_heldCount; ++i)
        if (g_held[i].sym == sym) {
            // A repeated press of a held key updates its entry instead of adding a second one, so
            // one release is enough to remove it.
            g_held[i].code = code;
            return;
        }
    // With 32 keys already held, a further one is not noted; its release is then translated with
    // the modifiers of that moment.
    if (g_heldCount < static_cast<int>(std::size(g_held))) g_held[g_heldCount++] = HeldKey{sym, code};
}

void OnKey(const InputEvent& ev, WindowState& ws) {
    bool down = ev.kind == InputKind::KeyDown;
    if (IsCtrlC(ev.key, ev.mods)) {
        // Ctrl-C raises its own flag and goes no further: no key state changes and no event is
        // queued.
        ws.ctrlCPressed = 1;
        return;
    }
    int code = down ? TranslateKey(ev.key, ev.mods) : ReleasedKeyCode(ev.key, ev.mods);
    // With Alt held only F10 reaches the script; Alt itself gives no code.
    if (code < 0 || (IsAltHeld(ev.mods) && code != kKeyCodeF10)) return;
    if (down) NoteHeldKey(ev.key, code);
    SetKeyDown(code, down);
    QueueEvent(kEventKey, down ? 1 : 0, 0, code);
    if (code == kKeyCodeEscape) ws.escapePressed = 1;
}

void OnLeftDown(const InputEvent& ev, WindowState& ws, Backend* b) {
    // Captures the mouse so that motion and the release still arrive when the pointer leaves the
    // window during a drag.
    b->CaptureMouse(true);
    bool borderless = WindowBorderless != 0;
    if (!WindowFixed && borderless && ev.y < kDragZone) {
        ws.dragging = 1;
        // The grab point is the pointer's offset from the window's outer corner, in screen
        // coordinates, since client coordinates shift along with the window. With the window at
        // 100 and the pointer at 130 the offset is 30; when the pointer reaches 200, OnMotion puts
        // the window at 170.
        ws.grabX = ev.screenX - Geometry.windowX;
        ws.grabY = ev.screenY - Geometry.windowY;
        ws.startX = Geometry.windowX;
        ws.startY = Geometry.windowY;
        // Returning here keeps the press from the script: neither the button state nor the queue
        // shows it.
        return;
    }
    int outerW = Geometry.outerWidth, outerH = Geometry.outerHeight;
    if (WindowSizeable && borderless && ev.x >= outerW - kDragZone && ev.y >= outerH - kDragZone) {
        ws.cornerSizing = 1;
        // Distance from the pointer to the last pixel of the window. At width 640 and x 630 it is
        // 9; moving to x 650 gives 650 + 9 + 1 = 660 in OnMotion, so the edge follows the pointer
        // exactly.
        ws.grabX = outerW - ev.x - 1;
        ws.grabY = outerH - ev.y - 1;
        // During a corner resize, startX and startY hold the starting size, not a position;
        // OnLeftUp compares them with the outer size.
        ws.startX = outerW;
        ws.startY = outerH;
        ws.userSizing = 1;
        return;
    }
    LeftButtonDown = 1;
    ws.leftPressed = 1;
    QueueEvent(kEventLeftButton, ev.x, ev.y, 1);
}

void OnLeftUp(const InputEvent& ev, WindowState& ws, Backend* b) {
    b->CaptureMouse(false);
    if (ws.dragging) {
        ws.dragging = 0;
        // Reports a move once, at the end of the drag, and only if the window ended up somewhere
        // else. The release is not queued, because its press was not either.
        if (Geometry.windowX != ws.startX || Geometry.windowY != ws.startY) ws.moved = 1;
        return;
    }
    if (ws.cornerSizing) {
        ws.cornerSizing = 0;
        if (Geometry.outerWidth != ws.startX || Geometry.outerHeight != ws.startY) ws.sizeChanged = 1;
        return;
    }
    LeftButtonDown = 0;
    QueueEvent(kEventLeftButton, ev.x, ev.y, 0);
}

void OnMotion(const InputEvent& ev, WindowState& ws, Backend* b) {
    PointerX = ev.x;
    PointerY = ev.y;
    if (ws.dragging) {
        int x = ev.screenX - ws.grabX, y = ev.screenY - ws.grabY;
        Geometry.windowX = x;
        Geometry.windowY = y;
        b->SetClientPosition(x + Geometry.clientOffsetX, y + Geometry.clientOffsetY);
    } else if (ws.cornerSizing) {
        // The size is kept at 1 or more, even when the pointer is pulled past the top left corner.
        int w = std::max(1, ev.x + ws.grabX + 1), h = std::max(1, ev.y + ws.grabY + 1);
        // Spares the backend a resize request when the pointer moved but the size did not.
        if (w == Geometry.outerWidth && h == Geometry.outerHeight) return;
        Geometry.outerWidth = w;
        Geometry.outerHeight = h;
        Geometry.clientWidth = w - Geometry.borderWidth;
        Geometry.clientHeight = h - Geometry.borderHeight;
        b->SetClientSize(Geometry.clientWidth, Geometry.clientHeight);
    }
}

}  // namespace

void HandleWindowInput(const InputEvent& ev, WindowState& ws) {
    Backend* b = TheBackend();
    switch (ev.kind) {
        case InputKind::Moved:
            // While the window is dragged, its position reports do not count as moves; OnLeftUp
            // decides that when the button is released.
            if (!ws.dragging) ws.moved = 1;
            ClientToOuterPosition(ev.x, ev.y);
            break;
        case InputKind::Resized:
            // During the own corner resize the motion handler keeps the size;
            // the window system's reports of it lag behind.
            if (ws.cornerSizing) break;
            ws.sizeChanged = 1;
            Geometry.clientWidth = ev.x;
            Geometry.clientHeight = ev.y;
            // The event gives the client size, so the borders are added to get the outer size;
            // OnMotion does the reverse.
            Geometry.outerWidth = ev.x + Geometry.borderWidth;
            Geometry.outerHeight = ev.y + Geometry.borderHeight;
            ws.restoring = 0;
            break;
        case InputKind::FocusGained:
            QueueEvent(kEventActiveWindow, 0, 0, 0);
            break;
        case InputKind::FocusLost:
            QueueEvent(kEventInactiveWindow, 0, 0, 0);
            // Keys still down may be released while another window has the focus, and those
            // releases would not arrive here. Without the clearing such keys would stay down for
            // the script.
            ClearKeyState();
            g_heldCount = 0;
            break;
        case InputKind::Exposed:
            RepaintLastFrame();
            if (!RequesterOpen) MarkPaintPending();
            break;
        case InputKind::CloseRequest:
            // The event is queued only when CloseHandled is set, but closeRequested is raised in
            // both cases.
            if (CloseHandled) QueueEvent(kEventCloseWindow, 0, 0, 0);
            ws.closeRequested = 1;
            break;
        case InputKind::ForcedQuit:
            RequestQuit();
            break;
        case InputKind::Restored:
            ws.restoring = 1;
            Geometry.minimised = 0;
            QueueEvent(kEventShowWindow, 0, 0, 0);
            break;
        case InputKind::Minimised:
            // Checked before the flag is set, so repeated reports of a minimised window queue one
            // hide event.
            if (!Geometry.minimised) QueueEvent(kEventHideWindow, 0, 0, 0);
            Geometry.minimised = 1;
            break;
        case InputKind::KeyDown:
        case InputKind::KeyUp:
            OnKey(ev, ws);
            break;
        case InputKind::ButtonDown:
            if (ev.button == 1) {
                OnLeftDown(ev, ws, b);
            } else {
                // Each button number other than 1 is treated as the right button. It has no grab
                // zones, so the event is queued at once.
                b->CaptureMouse(true);
                RightButtonDown = 1;
                QueueEvent(kEventRightButton, ev.x, ev.y, 1);
            }
            break;
        case InputKind::ButtonUp:
            if (ev.button == 1) {
                OnLeftUp(ev, ws, b);
            } else {
                b->CaptureMouse(false);
                RightButtonDown = 0;
                QueueEvent(kEventRightButton, ev.x, ev.y, 0);
            }
            break;
        case InputKind::Motion:
            OnMotion(ev, ws, b);
            break;
        case InputKind::PadAdded: PadConnected(ev.device); break;
        case InputKind::PadRemoved: PadDisconnected(ev.device); break;
        case InputKind::PadButtonDown:
        case InputKind::PadButtonUp:
            PadButtonChanged(ev.device, ev.button, ev.kind == InputKind::PadButtonDown);
            break;
        // An axis event carries its data in the button and x fields.
        case InputKind::PadAxis: PadAxisMoved(ev.device, ev.button, ev.x); break;
        case InputKind::None:
        case InputKind::Wake:
            break;
    }
}

}  // namespace kal
