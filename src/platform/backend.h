// The window system beneath the platform layer. Two implementations: SDL2
// (a real window) and headless (an in-memory window surface, input read
// from an event script, a virtual clock). Everything above this interface
// is shared. All calls are made on the main thread except PostWake.
//
// Coordinates: sizes and pointer positions are in display pixels (the
// script's own units, whatever scaling the window applies); window and
// pointer screen positions are in screen pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "runtime/error_codes.h"

namespace kal {

enum class InputKind {
    None,
    Wake,          // a thread asked the main thread to look at its queues
    CloseRequest,  // the window's close button
    ForcedQuit,    // the session ends (signal, logout)
    Moved,         // x, y = the client area's new screen position
    Resized,       // x, y = the client area's new size
    FocusGained,
    FocusLost,
    Minimised,
    Restored,
    Exposed,
    KeyDown,       // key = key symbol (SDL key code values), mods = modifier bits
    KeyUp,
    ButtonDown,    // button 1 left, 3 right; x, y client; screenX/Y
    ButtonUp,
    Motion,        // x, y client; screenX/Y
    PadAdded,      // device = the controller's number (see controllers.h)
    PadRemoved,
    PadButtonDown, // device; button = PadButton
    PadButtonUp,
    PadAxis,       // device; button = PadAxis, x = -32768..32767
};

struct InputEvent {
    InputKind kind = InputKind::None;
    int x = 0, y = 0;
    int screenX = 0, screenY = 0;
    int button = 0;
    int key = 0;
    int mods = 0;
    int device = 0;
};

struct ScreenInfo {
    int width = 0, height = 0, depth = 32, refresh = 0;
};

struct ModeInfo {
    int width = 0, height = 0, depth = 32, refresh = 0;
};

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowSpec {
    int x = 0, y = 0;           // client position on the screen
    int width = 0, height = 0;  // client size in display pixels
    bool borderless = false;
    bool sizeable = false;
    bool noMinimise = false;
    bool topmost = false;
    bool fullScreen = false;    // cover the screen, letterboxing the display
    bool modeSwitch = false;    // with fullScreen: switch to `mode`
    ModeInfo mode;
    std::string title;
    // 1 byte per display pixel (non-zero = visible), or empty for a
    // rectangular window.
    std::vector<uint8_t> shape;
};

struct MessageBoxSpec {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;  // left to right
    int defaultButton = 0;             // index into buttons
    int escapeButton = -1;             // index chosen by Escape, -1 none
    int icon = 0;                      // 1 information, 2 error, 3 warning, 4 question
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    virtual ErrorCode Init() = 0;
    // False when nothing can be shown to a person (headless, or no display
    // reachable).
    virtual bool HasWindowSystem() { return true; }
    // Called before the display opens: an error (with its explanation on
    // standard error) when windows cannot be shown.
    virtual ErrorCode CheckDisplay() { return kOk; }
    virtual void Shutdown() = 0;

    virtual ScreenInfo Screen() = 0;
    virtual std::vector<ModeInfo> Modes() = 0;

    virtual ErrorCode OpenWindow(const WindowSpec& request) = 0;
    virtual void CloseWindow() = 0;
    virtual bool HasWindow() const = 0;
    // The backfill: a window covering the screen beneath the display
    // window, or (full screen) the letterbox around the display.
    virtual ErrorCode OpenBackfill(const uint32_t* pixels, int width, int height,
                                   bool topmost) = 0;
    virtual void CloseBackfill() = 0;
    // Shape of the display window (see WindowSpec::shape); false when the
    // window system cannot shape windows.
    virtual bool SetShape(const std::vector<uint8_t>& shape, int width, int height) = 0;

    // frame: width x height pixels 0x00RRGGBB, rows contiguous. Rows
    // firstRow..lastRow changed since the last upload.
    virtual void Upload(const uint32_t* frame, int width, int height, int firstRow,
                        int lastRow) = 0;
    // Shows the last uploaded frame.
    virtual void Present() = 0;

    // Blocks until an event arrives; Poll returns false when none waits.
    virtual void WaitInput(InputEvent& ev) = 0;
    virtual bool PollInput(InputEvent& ev) = 0;
    // Any thread: makes WaitInput return a Wake event.
    virtual void PostWake() = 0;

    virtual void SetClientPosition(int x, int y) = 0;
    virtual void GetClientPosition(int* x, int* y) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual Borders GetBorders() = 0;
    // The frame a window of that request will get, as far as it is known
    // before the window exists (none where the window system decides).
    virtual Borders ExpectedBorders(const WindowSpec& request) {
        (void)request;
        return Borders{};
    }
    // Screen pixels per display pixel of a window (not full screen): what a
    // window of the display's size measures on the screen.
    virtual int WindowScale() const { return 1; }
    virtual void SetTitle(const std::string& title) = 0;
    virtual void Minimise() = 0;
    virtual void Restore() = 0;
    virtual void CaptureMouse(bool on) = 0;
    virtual void WarpPointer(int x, int y) = 0;  // client coordinates
    virtual void ShowPointer(bool show) = 0;
    virtual int CursorSize() = 0;

    // Shows a modal message box; the index of the pressed button, or -1
    // when it was closed otherwise.
    virtual int ShowMessageBox(const MessageBoxSpec& request) = 0;

    // Reads a screen rectangle into pixels (0x00RRGGBB); false when the
    // window system does not allow it.
    virtual bool GrabScreen(int x, int y, int width, int height, uint32_t* pixels) {
        (void)x, (void)y, (void)width, (void)height, (void)pixels;
        return false;
    }

    // Headless: the answer the event script gives to the next requester
    // ("" when it has none); nullopt-like: returns false when the backend
    // does not script requesters.
    virtual bool ScriptedAnswer(std::string* answer) {
        (void)answer;
        return false;
    }
    // Starts reporting game controllers (PadAdded ... input); the script's
    // first controller query asks for it, on the main thread. Controllers
    // connected already are reported before it returns.
    virtual void StartControllers() {}

    // Headless: time of the next injected input (ClockMicros), or -1.
    virtual int64_t NextInjectedInput() { return -1; }

    // The audio output (closed until the sound library opens it); the
    // backend closes it at Shutdown if it is still open.
    virtual AudioDevice* Audio() = 0;
};

// The backend chosen by KALIMBRA_BACKEND ("sdl", the default, or
// "headless"); created on first use.
Backend* TheBackend();
// Replaces the backend (tests); takes ownership. Null drops it.
void SetBackend(Backend* backend);

}  // namespace kal
