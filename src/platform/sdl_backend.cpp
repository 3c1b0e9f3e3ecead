#include "platform/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/dialog_program.h"
#include "platform/main_requests.h"
#include "platform/sdl_message_box.h"
#include "platform/termination.h"
#include "platform/text_encoding.h"
#include "platform/x11_screen_grab.h"

namespace kal {

namespace {

int EnvInt(const char* name, int fallback, int lo, int hi) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n < lo || n > hi) return fallback;
    return static_cast<int>(n);
}

bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool EnvUnset(const char* name) {
    const char* v = std::getenv(name);
    return !v || !*v;
}

}  // namespace

ErrorCode SdlBackend::Init() {
    InitClock(false);
    scale_ = EnvInt("KALIMBRA_SCALE", 1, 1, 8);
    vsync_ = !EnvIs("KALIMBRA_VSYNC", "0");
    fitScaling_ = EnvIs("KALIMBRA_FULLSCREEN_SCALE", "fit");
    modeSwitchAllowed_ = EnvIs("KALIMBRA_MODESWITCH", "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The close button is the window procedure's business, not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SIGINT and SIGTERM are the player's own (platform/termination.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A controller's state must not freeze while another window has the
    // focus (a held direction would stay held).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return kOk;
}

// The window system is reached on first need, so that the steps before the
// display opens (a missing applet, a command export, a bare player) work
// without one; the display then fails with the reason (CheckDisplay).
bool SdlBackend::EnsureVideo() {
    if (videoTried_) return inited_;
    videoTried_ = true;
    // Nothing to connect to: asking SDL would only have its drivers
    // complain on standard error.
    if (EnvUnset("SDL_VIDEODRIVER") && EnvUnset("DISPLAY") && EnvUnset("WAYLAND_DISPLAY") &&
        EnvUnset("XDG_RUNTIME_DIR")) {
        unreachable_ = "No display is reachable (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        unreachable_ = std::string("Cannot reach a display: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "evdev") == 0) {
        unreachable_ = std::string("No display is reachable (video driver \"") + (driver ? driver : "none") +
                       "\" shows nothing)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // The X events themselves tell where pointer events happened.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    wakeType_ = SDL_RegisterEvents(1);
    if (wakeType_ == static_cast<Uint32>(-1)) {
        unreachable_ = "SDL has no event type left for its wake-ups";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    inited_ = true;
    return true;
}

ErrorCode SdlBackend::CheckDisplay() {
    if (EnsureVideo()) return kOk;
    std::fprintf(stderr, "%s\n(set DISPLAY, or KALIMBRA_BACKEND=headless to run without one)\n",
                 unreachable_.c_str());
    return kErrOpenWindow;  // "Unable to open window!"
}

void SdlBackend::Shutdown() {
    audio_.Close();
    CloseControllers();
    CloseWindow();
    CloseBackfill();
    if (inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    inited_ = false;
    videoTried_ = false;
}

ScreenInfo SdlBackend::Screen() {
    ScreenInfo s;
    if (!EnsureVideo()) return s;
    SDL_DisplayMode mode;
    int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (index < 0) index = 0;
    if (SDL_GetDesktopDisplayMode(index, &mode) == 0) {
        s.width = mode.w;
        s.height = mode.h;
        s.refresh = mode.refresh_rate;
        s.depth = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
    }
    return s;
}

std::vector<ModeInfo> SdlBackend::Modes() {
    std::vector<ModeInfo> modes;
    int n = EnsureVideo() ? SDL_GetNumDisplayModes(0) : 0;
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        int depth = SDL_BYTESPERPIXEL(m.format) == 4 ? 32 : SDL_BITSPERPIXEL(m.format);
        modes.push_back(ModeInfo{m.w, m.h, depth, m.refresh_rate});
    }
    if (modes.empty()) {
        ScreenInfo s = Screen();
        modes.push_back(ModeInfo{s.width, s.height, s.depth, s.refresh});
    }
    return modes;
}

void SdlBackend::PostWake() {
    // Further requests merge into the one already on its way.
    if (!inited_) return;
    if (wakePending_.exchange(true)) return;
    SDL_Event e;
    SDL_zero(e);
    e.type = wakeType_;
    if (SDL_PushEvent(&e) < 0) wakePending_ = false;
}

void SdlBackend::SetClientPosition(int x, int y) {
    if (!window_ || fullScreen_) return;
    // With a button held this is the own drag of the window.
    if (captured_) {
        if (dragMoves_.size() >= 64) dragMoves_.pop_front();
        dragMoves_.emplace_back(x, y);
    }
    SDL_SetWindowPosition(window_, x, y);
}

void SdlBackend::GetClientPosition(int* x, int* y) {
    *x = *y = 0;
    if (window_) SDL_GetWindowPosition(window_, x, y);
}

void SdlBackend::SetClientSize(int width, int height) {
    if (!window_ || fullScreen_) return;
    expectW_ = width * scale_;
    expectH_ = height * scale_;
    SDL_SetWindowSize(window_, expectW_, expectH_);
}

Borders SdlBackend::GetBorders() {
    Borders b;
    if (window_ && !fullScreen_) SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right);
    return b;
}

void SdlBackend::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, ToWindowSystemText(title).c_str());
}

void SdlBackend::Minimise() {
    if (window_) SDL_MinimizeWindow(window_);
}

void SdlBackend::Restore() {
    if (window_) SDL_RestoreWindow(window_);
}

void SdlBackend::CaptureMouse(bool on) {
    captured_ = on;
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::WarpPointer(int x, int y) {
    if (!window_) return;
    PresentLayout l = Layout();
    int ww, wh, ow, oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (textureW_ <= 0 || textureH_ <= 0 || ow <= 0 || oh <= 0) return;
    long px = l.x + static_cast<long>(x) * l.width / textureW_;
    long py = l.y + static_cast<long>(y) * l.height / textureH_;
    SDL_WarpMouseInWindow(window_, static_cast<int>(px * ww / ow), static_cast<int>(py * wh / oh));
}

void SdlBackend::ShowPointer(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool SdlBackend::GrabScreen(int x, int y, int width, int height, uint32_t* pixels) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0 && GrabX11Screen(x, y, width, height, pixels);
}

int SdlBackend::ShowMessageBox(const MessageBoxSpec& request) {
    // The window system's box, on the main thread (see sdl_message_box.h);
    // the desktop's dialog program where it cannot be shown.
    // Once the player is told to end, no box opens, and one that was open
    // (its process ended by the signal) counts as closed.
    if (TerminationSignal()) return -1;
    int pressed = kMessageBoxUnavailable;
    RunOnMain([&] { pressed = ShowSdlMessageBox(request, window_); });
    if (pressed != kMessageBoxUnavailable) return pressed;
    if (TerminationSignal()) return -1;
    DialogRequest r;
    r.kind = DialogRequest::Message;
    r.title = request.title;
    r.text = request.text;
    r.buttons = request.buttons;
    r.icon = request.icon;
    std::string path;
    DialogProgram program = FindDialogProgram(&path);
    if (program == DialogProgram::None) {
        std::fprintf(stderr, "No message box can be shown (%s) and no dialog program (zenity or kdialog) "
                             "is installed: the message \"%s\" counts as closed\n",
                     SDL_GetError(), request.title.c_str());
        return -1;
    }
    std::vector<std::string> argv{path};
    for (std::string& a : DialogArguments(program, r)) argv.push_back(std::move(a));
    return PressedButton(program, r, RunDialog(argv));
}

}  // namespace kal
