// The SDL2 backend: a real window drawn through a renderer and a streaming
// texture in SDL_PIXELFORMAT_RGB888 (exactly the display's 0x00RRGGBB),
// the backfill as a second window (or, full screen, as the letterbox
// behind the display), SDL's event queue for input and wake-ups, and the
// desktop's dialog program for message boxes.
//
// Environment: KALIMBRA_SCALE=N enlarges a window N times (1..8, sharp
// pixels); KALIMBRA_FULLSCREEN_SCALE=fit scales full screens by any factor
// instead of the largest whole one; KALIMBRA_VSYNC=0 turns off waiting for
// the display's refresh when presenting; KALIMBRA_MODESWITCH=1 lets full
// screens switch the screen's mode instead of covering the desktop.
//
// Game controllers go through SDL's game controller interface, started
// when the script first reads a controller.
#pragma once

#include <SDL.h>

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/present_layout.h"
#include "platform/sdl_audio.h"

namespace kal {

class SdlBackend : public Backend {
public:
    const char* Name() const override { return "sdl"; }
    ErrorCode Init() override;
    bool HasWindowSystem() override { return EnsureVideo(); }
    ErrorCode CheckDisplay() override;
    void Shutdown() override;
    ScreenInfo Screen() override;
    std::vector<ModeInfo> Modes() override;
    ErrorCode OpenWindow(const WindowSpec& request) override;
    void CloseWindow() override;
    bool HasWindow() const override { return window_ != nullptr; }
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
    int WindowScale() const override { return scale_; }
    void SetTitle(const std::string& title) override;
    void Minimise() override;
    void Restore() override;
    void CaptureMouse(bool on) override;
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool show) override;
    int CursorSize() override { return 32; }
    int ShowMessageBox(const MessageBoxSpec& request) override;
    bool GrabScreen(int x, int y, int width, int height, uint32_t* pixels) override;
    AudioDevice* Audio() override { return &audio_; }
    void StartControllers() override;

private:
    bool EnsureVideo();
    void Translate(const SDL_Event& e, InputEvent& ev);
    void TranslateWindowEvent(const SDL_WindowEvent& w, InputEvent& ev);
    void PointToDisplay(int wx, int wy, int* dx, int* dy);
    void ScreenPosition(InputEvent* ev);
    bool OwnDragMove(int x, int y);
    PresentLayout Layout();
    void PresentBackfill();
    bool MakeTexture(int width, int height);
    // Game controllers: opened when the script first asks (their presence
    // makes SDL poll while waiting), reported with their state.
    void OpenController(int deviceIndex, InputEvent* ev);
    void CloseController(int instance);
    void CloseControllers();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* backdrop_ = nullptr;   // full-screen letterbox picture
    int textureW_ = 0, textureH_ = 0;
    bool fullScreen_ = false;
    bool shaped_ = false;
    int expectW_ = -1, expectH_ = -1;   // our own pending size change (window points)
    bool minimised_ = false;
    bool captured_ = false;  // a button is held (the window may be dragged)
    // Positions the own drag of a borderless window asked for, in order.
    std::deque<std::pair<int, int>> dragMoves_;
    // The screen position of the X event SDL's next pointer event is made of.
    bool rootKnown_ = false;
    int rootX_ = 0, rootY_ = 0;

    SDL_Window* backfill_ = nullptr;
    SDL_Renderer* backfillRenderer_ = nullptr;
    SDL_Texture* backfillTexture_ = nullptr;
    std::vector<uint32_t> backfillPixels_;
    int backfillW_ = 0, backfillH_ = 0;

    // Why no display can be used, said when the display is to open.
    std::string unreachable_;
    bool videoTried_ = false;
    Uint32 wakeType_ = 0;
    std::atomic<bool> wakePending_{false};
    int scale_ = 1;
    bool vsync_ = true;
    bool fitScaling_ = false;
    bool modeSwitchAllowed_ = false;
    bool inited_ = false;
    bool controllersStarted_ = false;
    std::vector<SDL_GameController*> controllers_;
    SdlAudioDevice audio_;
};

}  // namespace kal
