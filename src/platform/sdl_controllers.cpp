// The SDL backend's game controllers: SDL's game controller interface,
// reported to the controller table (controllers.h) on the main thread.
#include "platform/controllers.h"
#include "platform/sdl_backend.h"

namespace kal {

void SdlBackend::StartControllers() {
    if (controllersStarted_ || !EnsureVideo()) return;
    controllersStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    // SDL also announces these as added; OpenController skips the known.
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) OpenController(i, nullptr);
}

void SdlBackend::OpenController(int deviceIndex, InputEvent* ev) {
    if (!SDL_IsGameController(deviceIndex)) return;
    int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    controllers_.push_back(c);
    instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    PadConnected(instance);
    // What is held already counts at once.
    for (int b = 0; b < kPadButtonCount; ++b)
        PadButtonChanged(instance, b, SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)));
    for (int a : {kPadAxisLeftX, kPadAxisLeftY})
        PadAxisMoved(instance, a, SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a)));
    if (ev) ev->kind = InputKind::None;  // the table knows it already
}

void SdlBackend::CloseController(int instance) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != instance) continue;
        SDL_GameControllerClose(*it);
        controllers_.erase(it);
        return;
    }
}

void SdlBackend::CloseControllers() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    if (controllersStarted_ && inited_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersStarted_ = false;
    ClearPads();
}

}  // namespace kal
