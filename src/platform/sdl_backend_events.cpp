// The SDL backend's input: SDL events become the platform's InputEvents,
// in display pixels.
#include "platform/sdl_backend.h"
#include "platform/x11_pointer.h"

namespace kal {

void SdlBackend::WaitInput(InputEvent& ev) {
    SDL_Event e;
    ev = InputEvent{};
    if (!inited_ || SDL_WaitEvent(&e) == 0) {
        ev.kind = InputKind::Wake;  // an error; let the loop look around
        return;
    }
    Translate(e, ev);
}

bool SdlBackend::PollInput(InputEvent& ev) {
    SDL_Event e;
    ev = InputEvent{};
    if (!inited_ || !SDL_PollEvent(&e)) return false;
    Translate(e, ev);
    return true;
}

void SdlBackend::Translate(const SDL_Event& e, InputEvent& ev) {
    ev = InputEvent{};
    if (e.type == wakeType_) {
        wakePending_ = false;
        ev.kind = InputKind::Wake;
        return;
    }
    Uint32 windowId = window_ ? SDL_GetWindowID(window_) : 0;
    switch (e.type) {
        case SDL_SYSWMEVENT:
            // Comes just before SDL's own event for the same X event (other
            // X events, raw input of the input extension, may come between).
            if (X11PointerEventRoot(e.syswm.msg, &rootX_, &rootY_)) rootKnown_ = true;
            break;
        case SDL_QUIT:
            ev.kind = InputKind::ForcedQuit;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID == windowId) {
                TranslateWindowEvent(e.window, ev);
            } else if (backfill_ && e.window.windowID == SDL_GetWindowID(backfill_)) {
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) PresentBackfill();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && window_) SDL_RaiseWindow(window_);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.windowID != windowId) break;
            ev.kind = e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
            ev.key = e.key.keysym.sym;
            ev.mods = e.key.keysym.mod;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.windowID != windowId) break;
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
            ev.button = e.button.button == SDL_BUTTON_LEFT ? 1 : 3;
            PointToDisplay(e.button.x, e.button.y, &ev.x, &ev.y);
            ScreenPosition(&ev);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.windowID != windowId) break;
            ev.kind = InputKind::Motion;
            PointToDisplay(e.motion.x, e.motion.y, &ev.x, &ev.y);
            ScreenPosition(&ev);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which, &ev);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            ev.kind = InputKind::PadRemoved;
            ev.device = e.cdevice.which;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ev.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? InputKind::PadButtonDown : InputKind::PadButtonUp;
            ev.device = e.cbutton.which;
            ev.button = e.cbutton.button;
            break;
        case SDL_CONTROLLERAXISMOTION:
            ev.kind = InputKind::PadAxis;
            ev.device = e.caxis.which;
            ev.button = e.caxis.axis;
            ev.x = e.caxis.value;
            break;
        default:
            break;
    }
}

// Where on the screen the pointer event happened: what the X server said
// with it (the window may have moved since, under the own drag), else
// SDL's global position now.
void SdlBackend::ScreenPosition(InputEvent* ev) {
    if (rootKnown_) {
        ev->screenX = rootX_;
        ev->screenY = rootY_;
        rootKnown_ = false;
        return;
    }
    SDL_GetGlobalMouseState(&ev->screenX, &ev->screenY);
}

// A report of a position the own drag asked for is no move by the user
// (the drag reports its end itself); such reports can lag behind.
bool SdlBackend::OwnDragMove(int x, int y) {
    for (auto it = dragMoves_.begin(); it != dragMoves_.end(); ++it) {
        if (it->first != x || it->second != y) continue;
        dragMoves_.erase(dragMoves_.begin(), it + 1);
        return true;
    }
    return false;
}

void SdlBackend::TranslateWindowEvent(const SDL_WindowEvent& w, InputEvent& ev) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE: ev.kind = InputKind::CloseRequest; break;
        case SDL_WINDOWEVENT_MOVED:
            if (fullScreen_ || OwnDragMove(w.data1, w.data2)) break;
            ev.kind = InputKind::Moved;
            ev.x = w.data1;
            ev.y = w.data2;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (fullScreen_ || minimised_) break;
            if (w.data1 == expectW_ && w.data2 == expectH_) {
                expectW_ = expectH_ = -1;  // our own change, not the user's
                break;
            }
            ev.kind = InputKind::Resized;
            ev.x = w.data1 / scale_ > 0 ? w.data1 / scale_ : 1;
            ev.y = w.data2 / scale_ > 0 ? w.data2 / scale_ : 1;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.kind = InputKind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ev.kind = InputKind::FocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            ev.kind = InputKind::Minimised;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (!minimised_) break;  // un-maximising is a size change
            minimised_ = false;
            ev.kind = InputKind::Restored;
            break;
        case SDL_WINDOWEVENT_EXPOSED: ev.kind = InputKind::Exposed; break;
        case SDL_WINDOWEVENT_LEAVE: {
            // SDL's last motion stops at the window's edge; the pointer is
            // where the X server says, outside the client area.
            int wx = 0, wy = 0;
            if (!QueryX11Pointer(window_, &ev.screenX, &ev.screenY)) break;
            SDL_GetWindowPosition(window_, &wx, &wy);
            ev.kind = InputKind::Motion;
            PointToDisplay(ev.screenX - wx, ev.screenY - wy, &ev.x, &ev.y);
            break;
        }
        default: break;
    }
}

}  // namespace kal
