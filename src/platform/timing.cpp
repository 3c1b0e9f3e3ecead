/*
 * Puts the player's waits, frame pacing and date texts on the clock of ClockMicros, and reads the
 * free memory from the system. Long waits combine a one-shot timer with the backend's wake, so a
 * quit request can cut them short. The frame limit, refresh rate and last frame time are atomics
 * shared by the functions here; LimitFrame measures from the time that it or ResetFrameTime noted
 * last.
 */
#include "platform/timing.h"

#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <memory>

#include "platform/backend.h"
#include "platform/frame_handoff.h"
#include "platform/platform.h"
#include "platform/timer_service.h"

namespace kal {

namespace {

std::atomic<int> g_refresh{60};
std::atomic<int> g_limit{60};
std::atomic<int64_t> g_lastFrame{0};

void FormatTime(const char* format, const std::tm& tm, char out[64]) {
    // The locale comes from the environment and is created once, for time texts alone, so the
    // process-wide locale stays as it is. If it cannot be created, plain strftime is used.
    static locale_t timeLocale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    size_t n = timeLocale ? strftime_l(out, 64, format, &tm, timeLocale) : std::strftime(out, 64, format, &tm);
    // strftime returns 0 when the text does not fit and then leaves the buffer's contents
    // undefined.
    if (n == 0) out[0] = '\0';
}

}  // namespace

void SleepMs(int ms) {
    if (ms > 0) ClockSleepMicros(static_cast<int64_t>(ms) * 1000);
}

int WaitMs(ScriptState* L, int ms) {
    if (ms <= 100) {
        SleepMs(ms);
        return 0;
    }
    // The flag is shared because the timer thread runs its own copy of the callback. It is set
    // before the wake is posted, so the woken thread finds it set.
    auto fired = std::make_shared<std::atomic<bool>>(false);
    int timer = AddTimer(static_cast<int64_t>(ms) * 1000, 0, [fired] {
        *fired = true;
        TheBackend()->PostWake();
    });
    // Without a running timer service nothing would end the wait, so it returns at once.
    if (!timer) return 0;
    int quit = 0;
    for (;;) {
        WaitForWake(L);
        // A wake can have another cause than this timer, hence the loop. A timer that has fired
        // takes precedence over a quit request and gives 0.
        if (*fired) break;
        if (RunAbortCheck(L)) {
            quit = 1;
            break;
        }
    }
    RemoveTimer(timer);
    return quit;
}

void LimitFrame() {
    int limit = g_limit;
    if (limit > 0) {
        int64_t frame = 1000000 / limit;
        int64_t elapsed = ClockMicros() - g_lastFrame;
        // At a limit of 60 a frame is 16666 microseconds; after 10000 have passed, the sleep is 6
        // ms, the fraction being dropped. A clock that went backwards, or a gap of a second or
        // more, causes no sleep.
        if (elapsed >= 0 && elapsed < 1000000 && elapsed < frame) SleepMs(static_cast<int>((frame - elapsed) / 1000));
    }
    g_lastFrame = ClockMicros();
    MarkFrameBoundary();
}

void SetFrameLimit(int fps) { g_limit = fps > 0 ? fps : g_refresh.load(); }
int FrameLimit() { return g_limit; }

void SetRefreshRate(int hz) {
    g_refresh = hz > 0 ? hz : 60;
    g_limit = g_refresh.load();
    SetPresentWaitLimit(1000000 / g_refresh);
}

int RefreshRate() { return g_refresh; }
void ResetFrameTime() { g_lastFrame = ClockMicros(); }

void DateText(int kind, char first[64], char second[64]) {
    std::time_t now = static_cast<std::time_t>(ClockMicros() / 1000000);
    std::tm tm{};
    localtime_r(&now, &tm);
    first[0] = '\0';
    if (second) second[0] = '\0';
    switch (kind) {
        case 0: FormatTime("%x", tm, first); break;
        case 1:
            FormatTime("%m-%d-%y", tm, first);
            if (second) FormatTime("%H:%M:%S", tm, second);
            break;
        case 2: FormatTime("%H:%M:%S", tm, first); break;
        case 3: FormatTime("%A", tm, first); break;
        default: break;
    }
}

uint64_t FreeMemory() {
    // sysconf returns -1 for a value it cannot give, which is reported as 0 bytes.
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    if (pages < 0 || size < 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

}  // namespace kal
