// Platform set-up and shutdown, the choice of backend, and the error box.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/backend.h"
#include "platform/controllers.h"
#include "platform/event_timers.h"
#include "platform/headless_backend.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "platform/sdl_backend.h"
#include "platform/termination.h"
#include "platform/timer_service.h"
#include "runtime/error_report.h"

namespace kal {

namespace {

std::unique_ptr<Backend> g_backend;
DisplayCloser g_displayCloser = nullptr;

// The backend a termination signal wakes: set while the platform is up,
// so that the signal's watcher thread never reaches one being made or
// destroyed.
std::mutex g_wakeMutex;
Backend* g_wakeable = nullptr;

void SetWakeable(Backend* b) {
    std::lock_guard<std::mutex> guard(g_wakeMutex);
    g_wakeable = b;
}

// Watcher thread, after SIGINT or SIGTERM: the script quits as if the
// window had been closed, and both threads look at once.
void OnTerminationSignal() {
    RequestQuit();
    WakeEvent.Set();
    std::lock_guard<std::mutex> guard(g_wakeMutex);
    if (g_wakeable) g_wakeable->PostWake();
}

Backend* MakeBackend() {
    const char* name = std::getenv("KALIMBRA_BACKEND");
    if (!name || !*name || std::strcmp(name, "sdl") == 0) return new SdlBackend();
    if (std::strcmp(name, "headless") == 0) return new HeadlessBackend();
    return nullptr;
}

// The error box: the report already went to standard error; a window
// system also shows it as a message box.
void ShowErrorMessageBox(const char* title, const char* text, BoxIcon icon) {
    Backend* b = TheBackend();
    if (!b || !b->HasWindowSystem() || TerminationSignal()) return;
    MessageBoxSpec request;
    request.title = title;
    request.text = text;
    request.buttons = {"OK"};
    request.escapeButton = 0;
    request.icon = icon == BoxIcon::Error ? 2 : icon == BoxIcon::Warning ? 3 : 1;
    b->ShowMessageBox(request);
}

}  // namespace

Backend* TheBackend() {
    if (!g_backend) g_backend.reset(MakeBackend());
    return g_backend.get();
}

void SetBackend(Backend* backend) { g_backend.reset(backend); }

ErrorCode InitPlatform() {
    SetMainThread();
    ResetPlatformState();
    Backend* b = TheBackend();
    if (!b) {
        std::fprintf(stderr, "Unknown KALIMBRA_BACKEND \"%s\" (use sdl or headless)\n",
                     std::getenv("KALIMBRA_BACKEND"));
        return kErrOpenWindow;  // "Unable to open window!"
    }
    if (ErrorCode e = b->Init()) return e;
    SetWakeable(b);
    SetTerminationHandler(OnTerminationSignal);
    if (TerminationSignal()) RequestQuit();
    if (StartTimerService() != kOk) return kErrOutOfMemory;
    ResetRepaintTime();
    SetErrorBoxHandler(ShowErrorMessageBox);
    return kOk;
}

void SetDisplayCloser(DisplayCloser close) { g_displayCloser = close; }

void ShutdownPlatform() {
    SetTerminationHandler(nullptr);
    SetWakeable(nullptr);
    ClearEventTimers();
    StopTimerService();
    if (g_displayCloser) g_displayCloser();
    SetErrorBoxHandler(nullptr);
    if (Backend* b = TheBackend()) b->Shutdown();
    // Whatever backend reported them, no controller outlives the platform.
    ClearPads();
}

}  // namespace kal
