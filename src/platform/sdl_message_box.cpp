#include "platform/sdl_message_box.h"

#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/x11_window_tree.h"

namespace kal {

namespace {

// SDL's X11 box places itself over its owner from the owner's position
// relative to its parent window, and then adds the owner's position on the
// screen once more: right inside a window manager's frame (a small offset),
// but twice the position for a window straight on the root (no window
// manager), which pushes the box off the screen. There the box goes
// without an owner, centred on the screen like every box shown after the
// display has closed.
SDL_Window* BoxOwner(SDL_Window* parent) { return IsX11ChildOfRoot(parent) ? nullptr : parent; }

}  // namespace

int ShowSdlMessageBox(const MessageBoxSpec& request, SDL_Window* parent) {
    int n = static_cast<int>(request.buttons.size());
    if (n == 0) return kMessageBoxUnavailable;
    std::vector<std::string> labels;
    labels.reserve(n);
    for (const std::string& b : request.buttons) labels.push_back(ToWindowSystemText(b));
    std::vector<SDL_MessageBoxButtonData> buttons(n);
    for (int i = 0; i < n; ++i) {
        buttons[i].buttonid = i;
        buttons[i].text = labels[i].c_str();
        buttons[i].flags = 0;
        if (i == request.defaultButton) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == request.escapeButton) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    std::string title = ToWindowSystemText(request.title), text = ToWindowSystemText(request.text);
    Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    flags |= request.icon == 2 ? SDL_MESSAGEBOX_ERROR : request.icon == 3 ? SDL_MESSAGEBOX_WARNING
             : request.icon >= 1 && request.icon <= 4 ? SDL_MESSAGEBOX_INFORMATION : 0;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = BoxOwner(parent);
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = n;
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return kMessageBoxUnavailable;
    return pressed >= 0 && pressed < n ? pressed : -1;
}

}  // namespace kal
