// The headless backend: no window system. The window is a record with an
// in-memory surface that tests read (and that can be saved as PNG), input
// comes from an event script or from Inject, the clock is virtual, and
// requesters take their replies from the script's "answer" lines.
//
// Environment: KALIMBRA_EVENTS names the event script file;
// KALIMBRA_SCREEN gives the screen size ("1920x1080" by default);
// KALIMBRA_FRAMES_DIR names a directory that receives "final.png" (the
// last frame) when the window closes, and with KALIMBRA_SAVE_FRAMES=1
// also "frame-00001.png", ... for every presented frame. The picture files
// are written by the writer the display installs (SetHeadlessFrameWriter);
// without one no frame is saved.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/backend.h"
#include "platform/event_script.h"
#include "platform/headless_audio.h"

namespace kal {

// Writes width x height pixels (0x00RRGGBB, rows contiguous) as a PNG
// file; false when it cannot.
using HeadlessFrameWriter = bool (*)(const char* path, const uint32_t* pixels, int width, int height);
void SetHeadlessFrameWriter(HeadlessFrameWriter writer);

// Largest event script read from KALIMBRA_EVENTS.
inline constexpr size_t kMaxEventScriptSize = size_t{16} << 20;

class HeadlessBackend : public Backend {
public:
    // Emulated frame of a framed window.
    static constexpr Borders kFrame{24, 4, 4, 4};

    HeadlessBackend();
    const char* Name() const override { return "headless"; }
    ErrorCode Init() override;
    bool HasWindowSystem() override { return false; }
    void Shutdown() override;
    ScreenInfo Screen() override;
    std::vector<ModeInfo> Modes() override;
    ErrorCode OpenWindow(const WindowSpec& request) override;
    void CloseWindow() override;
    bool HasWindow() const override;
    ErrorCode OpenBackfill(const uint32_t* pixels, int width, int height, bool topmost) override;
    void CloseBackfill() override;
    bool SetShape(const std::vector<uint8_t>& shape, int width, int height) override;
    void Upload(const uint32_t* frame, int width, int height, int firstRow, int lastRow) override;
    void Present() override;
    void WaitInput(InputEvent& ev) override;
    bool PollInput(InputEvent& ev) override;
    void PostWake() override;
    void SetClientPosition(int x, int y) override;
    void GetClientPosition(int* x, int* y) override;
    void SetClientSize(int width, int height) override;
    Borders GetBorders() override;
    Borders ExpectedBorders(const WindowSpec& request) override {
        return request.borderless || request.fullScreen ? Borders{} : kFrame;
    }
    void SetTitle(const std::string& title) override;
    void Minimise() override;
    void Restore() override;
    void CaptureMouse(bool) override {}
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool show) override;
    int CursorSize() override { return 32; }
    int ShowMessageBox(const MessageBoxSpec& request) override;
    // The headless desktop: the backfill where there is one, else a
    // checkerboard of 8-pixel squares in 0x404040 and 0x808080.
    bool GrabScreen(int x, int y, int width, int height, uint32_t* pixels) override;
    bool ScriptedAnswer(std::string* answer) override;
    int64_t NextInjectedInput() override;
    AudioDevice* Audio() override { return &audio_; }
    HeadlessAudioDevice& HeadlessAudio() { return audio_; }

    // --- for tests and end-to-end runs (any thread) ---
    struct Snapshot {
        bool open = false;
        WindowSpec request;        // as opened, with the current title and size
        int clientX = 0, clientY = 0;
        bool minimised = false;
        bool pointerVisible = true;
        int width = 0, height = 0;
        std::vector<uint32_t> surface;    // what the window shows
        std::vector<uint32_t> backfill;   // empty without backfill
        int backfillWidth = 0, backfillHeight = 0;
        std::vector<uint8_t> shape;
        long uploads = 0;       // uploads that reached the surface
        long presents = 0;
    };
    Snapshot Take();
    // Adds input delivered atMs after the display window opened (input
    // waits until a window is open).
    void Inject(int64_t atMs, const InputEvent& ev);
    void AddAnswer(const std::string& answer);
    // Forgets injected input not delivered yet.
    void ClearInjected();
    // Screen size (before Init).
    void SetScreen(int width, int height);

private:
    bool NextEvent(InputEvent& ev, bool wait);
    void SaveFrame(const std::string& name);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    ScreenInfo screen_;
    Snapshot state_;
    std::deque<ScriptedInput> pending_;  // injected, in time order
    std::deque<InputEvent> internal_;    // produced by the backend itself
    std::deque<std::string> answers_;
    int wakes_ = 0;
    int pointerX_ = 0, pointerY_ = 0;
    int64_t openedAt_ = -1;
    std::string framesDir_;
    bool saveAll_ = false;
    long savedFrames_ = 0;
    HeadlessAudioDevice audio_{[this] { PostWake(); }};
};

}  // namespace kal
