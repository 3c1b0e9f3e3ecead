/*
 * Plays the window system without a screen: window, pointer and screen are plain state under
 * mutex_. Init reads the settings and the event script, whose times count from OpenWindow.
 * NextEvent delivers from three sources, the backend's own events in internal_, the due script
 * events in pending_ and the wakes of PostWake, and updates the state as it does. Upload keeps the
 * pixels in a surface that Present and CloseWindow can save through the frame writer. Methods that
 * call another locking method let go of mutex_ first.
 */
#include "platform/headless_backend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/clock.h"
#include "runtime/error_state.h"
#include "runtime/load_buffer.h"

namespace kal {

namespace {

// While this is null, SaveFrame does nothing.
std::atomic<HeadlessFrameWriter> g_frameWriter{nullptr};

bool ParseSize(const char* text, int* w, int* h) {
    if (!text) return false;
    int a = 0, b = 0;
    char x = 0;
    std::istringstream in(text);
    // Takes sizes such as 800x600, each side from 1 to 16384. The outputs are written only on
    // success, so a caller must not read them after false.
    if (!(in >> a >> x >> b) || x != 'x' || a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    *w = a;
    *h = b;
    return true;
}

}  // namespace

void SetHeadlessFrameWriter(HeadlessFrameWriter writer) { g_frameWriter = writer; }

// The default screen; a valid KALIMBRA_SCREEN replaces its width and height in Init.
HeadlessBackend::HeadlessBackend() {
    screen_.width = 1920;
    screen_.height = 1080;
    screen_.depth = 32;
    screen_.refresh = 60;
}

ErrorCode HeadlessBackend::Init() {
    InitClock(true);
    int w, h;
    if (ParseSize(std::getenv("KALIMBRA_SCREEN"), &w, &h)) SetScreen(w, h);
    if (const char* dir = std::getenv("KALIMBRA_FRAMES_DIR")) framesDir_ = dir;
    if (const char* all = std::getenv("KALIMBRA_SAVE_FRAMES")) saveAll_ = std::string(all) == "1";
    if (const char* path = std::getenv("KALIMBRA_EVENTS")) {
        // A plain file of reasonable size only: a device, a pipe or a
        // folder named here is refused, not read without end or skipped.
        LoadedBuffer text = LoadBuffer(path, kMaxEventScriptSize);
        // Set ahead of both failure returns, so that the path is there for the %s of the error
        // text.
        SetErrorArgText(path);
        if (!text.ok()) {
            std::fprintf(stderr, "Cannot read the event script %s: %s\n", path, text.reason.c_str());
            return kErrCannotReadFile;  // "Cannot read file %s !"
        }
        EventScript script;
        std::string error;
        if (!ParseEventScript(text.Text(), &script, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kErrCannotReadFile;
        }
        // Inject puts events of equal time behind those already queued, which keeps the file's
        // order.
        for (const ScriptedInput& s : script.inputs) Inject(s.atMs, s.event);
        for (const std::string& a : script.answers) AddAnswer(a);
    }
    return kOk;
}

void HeadlessBackend::Shutdown() {
    audio_.Close();
    CloseWindow();
}

void HeadlessBackend::SetScreen(int width, int height) {
    std::lock_guard<std::mutex> guard(mutex_);
    screen_.width = width;
    screen_.height = height;
}

ScreenInfo HeadlessBackend::Screen() {
    std::lock_guard<std::mutex> guard(mutex_);
    return screen_;
}

std::vector<ModeInfo> HeadlessBackend::Modes() {
    ScreenInfo s = Screen();
    std::vector<ModeInfo> modes{{s.width, s.height, 32, 60}};
    // The screen's own size comes first, then only sizes smaller in both directions: a 1024x768
    // screen adds 800x600 and 640x480, but not 1024x768 a second time.
    for (auto [w, h] : {std::pair{1280, 1024}, {1024, 768}, {800, 600}, {640, 480}})
        if (w < s.width && h < s.height) modes.push_back(ModeInfo{w, h, 32, 60});
    return modes;
}

ErrorCode HeadlessBackend::OpenWindow(const WindowSpec& request) {
    std::lock_guard<std::mutex> guard(mutex_);
    state_.open = true;
    state_.request = request;
    state_.shape = request.shape;
    state_.clientX = request.x;
    state_.clientY = request.y;
    state_.minimised = false;
    state_.width = request.width;
    state_.height = request.height;
    state_.surface.assign(static_cast<size_t>(request.width) * request.height, 0);
    // The zero point of the script's times. Opening a window again moves it, and with it every
    // event still pending.
    openedAt_ = ClockMicros();
    return kOk;
}

void HeadlessBackend::CloseWindow() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!state_.open) return;
    }
    // Must come before open is cleared, since SaveFrame skips a closed window, and outside the
    // lock, which SaveFrame takes itself.
    SaveFrame("final.png");
    std::lock_guard<std::mutex> guard(mutex_);
    state_.open = false;
}

bool HeadlessBackend::HasWindow() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return state_.open;
}

ErrorCode HeadlessBackend::OpenBackfill(const uint32_t* pixels, int width, int height, bool) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Copied, so GrabScreen can read the pixels later without the caller's array.
    state_.backfill.assign(pixels, pixels + static_cast<size_t>(width) * height);
    state_.backfillWidth = width;
    state_.backfillHeight = height;
    return kOk;
}

void HeadlessBackend::CloseBackfill() {
    std::lock_guard<std::mutex> guard(mutex_);
    state_.backfill.clear();
    state_.backfillWidth = state_.backfillHeight = 0;
}

bool HeadlessBackend::SetShape(const std::vector<uint8_t>& shape, int, int) {
    std::lock_guard<std::mutex> guard(mutex_);
    state_.shape = shape;
    return true;
}

void HeadlessBackend::Upload(const uint32_t* frame, int width, int height, int firstRow,
                             int lastRow) {
    std::lock_guard<std::mutex> guard(mutex_);
    size_t n = static_cast<size_t>(width) * height;
    // A new size clears the surface, so the caller's row range no longer suffices: the whole frame
    // is copied, or the other rows would stay 0.
    if (state_.width != width || state_.height != height || state_.surface.size() != n) {
        state_.width = width;
        state_.height = height;
        state_.surface.assign(n, 0);
        firstRow = 0;
        lastRow = height - 1;
    }
    if (firstRow < 0) firstRow = 0;
    if (lastRow >= height) lastRow = height - 1;
    for (int y = firstRow; y <= lastRow; ++y)
        std::copy(frame + static_cast<size_t>(y) * width, frame + static_cast<size_t>(y + 1) * width,
                  state_.surface.begin() + static_cast<ptrdiff_t>(y) * width);
    ++state_.uploads;
}

void HeadlessBackend::Present() {
    bool save;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++state_.presents;
        // Only decided here; SaveFrame locks mutex_ itself and so runs after the block.
        save = saveAll_ && !framesDir_.empty();
    }
    if (save) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05ld.png", ++savedFrames_);
        SaveFrame(name);
    }
}

void HeadlessBackend::SaveFrame(const std::string& name) {
    HeadlessFrameWriter write = g_frameWriter;
    if (!write) return;
    std::vector<uint32_t> surface;
    int w, h;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (framesDir_.empty() || !state_.open) return;
        // The surface is copied under the lock and written without it, so a slow disk does not
        // hold up input or uploads.
        surface = state_.surface;
        w = state_.width;
        h = state_.height;
    }
    std::string path = framesDir_ + "/" + name;
    if (w <= 0 || h <= 0 || !write(path.c_str(), surface.data(), w, h))
        std::fprintf(stderr, "Cannot write frame %s/%s\n", framesDir_.c_str(), name.c_str());
}

void HeadlessBackend::Inject(int64_t atMs, const InputEvent& ev) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Searches from the back and stops at the first entry that is not later. With 100, 200 and
        // 300 queued, a new 200 goes between 200 and 300.
        auto at = pending_.end();
        while (at != pending_.begin() && std::prev(at)->atMs > atMs) --at;
        pending_.insert(at, ScriptedInput{atMs, ev});
    }
    // A thread waiting in NextEvent has to look again, as the new event may be due before the one
    // it waited for.
    cv_.notify_all();
}

void HeadlessBackend::ClearInjected() {
    std::lock_guard<std::mutex> guard(mutex_);
    pending_.clear();
}

void HeadlessBackend::AddAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> guard(mutex_);
    answers_.push_back(answer);
}

int64_t HeadlessBackend::NextInjectedInput() {
    std::lock_guard<std::mutex> guard(mutex_);
    // Script times mean nothing before a window has opened, so -1 is returned then as well as for
    // an empty queue.
    if (pending_.empty() || openedAt_ < 0) return -1;
    // Milliseconds become clock microseconds: a window opened at 5000 and an event at 20 ms give
    // 25000.
    return openedAt_ + pending_.front().atMs * 1000;
}

// Serves internal_ first, then a due script event, and a wake last. A wake passed over in this way
// stays counted and comes out in a later call.
bool HeadlessBackend::NextEvent(InputEvent& ev, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Reads pending_ and openedAt_, so it may run only with the lock held.
    auto due = [&] {
        return openedAt_ >= 0 && !pending_.empty() &&
               ClockMicros() >= openedAt_ + pending_.front().atMs * 1000;
    };
    auto ready = [&] { return wakes_ > 0 || !internal_.empty() || due(); };
    if (wait) {
        ClockWaitUntil(lock, cv_, -1, ready);
    } else if (!ready()) {
        return false;
    }
    if (!internal_.empty()) {
        ev = internal_.front();
        internal_.pop_front();
    } else if (due()) {
        ev = pending_.front().event;
        pending_.pop_front();
    } else {
        // A poll gets here only through a pending wake, because ready was true and neither queue
        // had anything to deliver.
        --wakes_;
        ev = InputEvent{};
        ev.kind = InputKind::Wake;
        return true;
    }
    // Bring the record up to date as a window system would.
    switch (ev.kind) {
        case InputKind::Motion:
        case InputKind::ButtonDown:
        case InputKind::ButtonUp:
            // x alone carries the marker; y is then replaced too, whatever it held.
            if (ev.x == kAtPointer) {
                ev.x = pointerX_;
                ev.y = pointerY_;
            }
            pointerX_ = ev.x;
            pointerY_ = ev.y;
            // Worked out at delivery, because the window may have moved since the event was
            // queued. With the client area at 100, 50 and the pointer at 20, 30 the screen
            // position is 120, 80.
            ev.screenX = state_.clientX + ev.x;
            ev.screenY = state_.clientY + ev.y;
            break;
        case InputKind::Moved:
            state_.clientX = ev.x;
            state_.clientY = ev.y;
            break;
        case InputKind::Resized:
            // Changes the requested size only; the surface keeps its old size until Upload brings
            // a frame of another one.
            state_.request.width = ev.x;
            state_.request.height = ev.y;
            break;
        case InputKind::Minimised: state_.minimised = true; break;
        case InputKind::Restored: state_.minimised = false; break;
        default: break;
    }
    return true;
}

void HeadlessBackend::WaitInput(InputEvent& ev) { NextEvent(ev, true); }
bool HeadlessBackend::PollInput(InputEvent& ev) { return NextEvent(ev, false); }

void HeadlessBackend::PostWake() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Keeps wakes_ at 0 or 1, so a burst of wakes makes the loop run once for them.
        if (wakes_ < 1) ++wakes_;  // further wakes merge into the pending one
    }
    cv_.notify_all();
}

void HeadlessBackend::SetClientPosition(int x, int y) {
    std::lock_guard<std::mutex> guard(mutex_);
    state_.clientX = x;
    state_.clientY = y;
}

void HeadlessBackend::GetClientPosition(int* x, int* y) {
    std::lock_guard<std::mutex> guard(mutex_);
    *x = state_.clientX;
    *y = state_.clientY;
}

void HeadlessBackend::SetClientSize(int width, int height) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Like a resize by the user this leaves the surface alone, but no event is queued for it.
    state_.request.width = width;
    state_.request.height = height;
}

Borders HeadlessBackend::GetBorders() {
    std::lock_guard<std::mutex> guard(mutex_);
    // Without a window, and for borderless or full-screen ones, all borders are those of a default
    // Borders.
    if (!state_.open || state_.request.borderless || state_.request.fullScreen) return Borders{};
    return kFrame;
}

void HeadlessBackend::SetTitle(const std::string& title) {
    std::lock_guard<std::mutex> guard(mutex_);
    state_.request.title = title;
}

void HeadlessBackend::Minimise() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (state_.minimised) return;
    // Set at once rather than at delivery, so a second call before the event is read queues no
    // duplicate. Restore works the same way.
    state_.minimised = true;
    InputEvent ev;
    ev.kind = InputKind::Minimised;
    internal_.push_back(ev);
    cv_.notify_all();
}

void HeadlessBackend::Restore() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!state_.minimised) return;
    state_.minimised = false;
    InputEvent ev;
    ev.kind = InputKind::Restored;
    internal_.push_back(ev);
    cv_.notify_all();
}

void HeadlessBackend::WarpPointer(int x, int y) {
    InputEvent ev;
    // Delivered as a motion through the queue, like a warped pointer.
    ev.kind = InputKind::Motion;
    ev.x = x;
    ev.y = y;
    std::lock_guard<std::mutex> guard(mutex_);
    ev.screenX = state_.clientX + x;
    ev.screenY = state_.clientY + y;
    // pointerX_ and pointerY_ change only when NextEvent delivers this, so a button event
    // delivered earlier still uses the old position.
    internal_.push_back(ev);
    cv_.notify_all();
}

void HeadlessBackend::ShowPointer(bool show) {
    std::lock_guard<std::mutex> guard(mutex_);
    state_.pointerVisible = show;
}

bool HeadlessBackend::ScriptedAnswer(std::string* answer) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Running out of answers is no failure: the caller gets an empty text and true.
    if (answers_.empty()) {
        answer->clear();
    } else {
        *answer = answers_.front();
        answers_.pop_front();
    }
    return true;
}

int HeadlessBackend::ShowMessageBox(const MessageBoxSpec& request) {
    std::string answer;
    ScriptedAnswer(&answer);
    std::fprintf(stderr, "[%s] %s\n", request.title.c_str(), request.text.c_str());
    char* end = nullptr;
    long n = std::strtol(answer.c_str(), &end, 10);
    // The whole answer must be a number within the buttons. With three buttons "2" returns 1,
    // while "4", "cancel" and an empty answer return -1.
    if (answer.empty() || *end != '\0' || n < 1 || n > static_cast<long>(request.buttons.size()))
        return -1;
    return static_cast<int>(n - 1);
}

bool HeadlessBackend::GrabScreen(int x, int y, int width, int height, uint32_t* pixels) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            int sx = x + i, sy = y + j;
            // Where no backfill lies, the desktop is a checkerboard of 8-pixel squares: 8, 0 gives
            // 0x808080 and 8, 8 gives 0x404040. The backfill starts at screen position 0, 0; the
            // window's own surface is not drawn in.
            uint32_t c = (((sx >> 3) + (sy >> 3)) & 1) ? 0x808080 : 0x404040;
            if (sx >= 0 && sy >= 0 && sx < state_.backfillWidth && sy < state_.backfillHeight)
                c = state_.backfill[static_cast<size_t>(sy) * state_.backfillWidth + sx];
            pixels[static_cast<size_t>(j) * width + i] = c;
        }
    }
    return true;
}

HeadlessBackend::Snapshot HeadlessBackend::Take() {
    std::lock_guard<std::mutex> guard(mutex_);
    // Returns a copy made under the lock, surface included, so its fields belong to one moment and
    // later uploads do not change it.
    return state_;
}

}  // namespace kal
