// Wait and the numbered stopwatch timers. Times come from the player's
// clock; a timer counts whole milliseconds of running time.
#include <cstdint>

#include "commands/args.h"
#include "libs/system_commands.h"
#include "platform/clock.h"
#include "platform/timing.h"
#include "runtime/memory.h"
#include "runtime/object_registry.h"
#include "vm/convert.h"

namespace kal {

namespace {
constexpr int kUnitSeconds = 0;
constexpr int kUnitTicks = 2;
// A tick lasts 20 ms, so 50 ticks make one second.
constexpr int kTickMs = 20;

struct Timer {
    Timer* next;
    int id;
    int64_t start;        // clock microseconds when (re)started or resumed
    int64_t accumulated;  // microseconds counted before the last pause
    bool paused;
};

void FreeTimer(Timer* t) { FreeMem(t); }

ObjectRegistry<Timer> g_timers(kErrTimerNotFound, FreeTimer);

int TimerId(ScriptState* L) { return TruncToInt32(CheckNumber(L, 1)); }

// Clears the pause as well, so starting a paused timer again makes it run from zero.
void Restart(Timer* t) {
    t->start = ClockMicros();
    t->accumulated = 0;
    t->paused = false;
}

int64_t ElapsedMs(const Timer* t) {
    // Running time is the part saved by earlier pauses plus the time since start. With accumulated
    // 1,500,000, start 10,000,000 and the clock at 10,700,500, that is 2,200,500 microseconds,
    // reported as 2200 ms.
    int64_t us = t->paused ? t->accumulated : ClockMicros() + t->accumulated - t->start;
    return us < 0 ? 0 : us / 1000;
}

// Waits ms milliseconds through the platform's wait (which keeps the
// quit protocol); a quit ends the wait early and the script stops.
void WaitFor(ScriptState* L, int64_t ms) {
    if (ms <= 0) return;
    // The platform's wait takes an int, so longer waits are capped at INT32_MAX ms instead of
    // being cut to their low bits.
    WaitMs(L, ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms));
}

}  // namespace

void FreeSystemTimers() { g_timers.ReleaseAll(); }

int CmdWait(ScriptState* L) {
    CheckArgs(L, 1, 2);
    // Held in 64 bits so that the unit conversion below cannot overflow: 3,000,000 seconds become
    // 3,000,000,000 ms, which WaitFor then caps.
    int64_t n = TruncToInt32(CheckNumber(L, 1));
    int unit = TruncToInt32(OptNumber(L, 2, kUnitTicks));
    if (n <= 0) return 0;
    // Any unit other than ticks or seconds counts as plain milliseconds.
    WaitFor(L, unit == kUnitTicks ? n * kTickMs : unit == kUnitSeconds ? n * 1000 : n);
    return 0;
}

int CmdStartTimer(ScriptState* L) {
    CheckArgs(L, 1, 2);
    int id = TimerId(L);
    Timer* t = g_timers.Find(id);
    // A number already in use keeps its record and is only restarted, so the registry never gets a
    // second timer with that number from here.
    if (!t) {
        t = static_cast<Timer*>(AllocZeroed(sizeof(Timer)));
        if (!t) return kErrOutOfMemory;
        t->id = id;
        g_timers.Add(t);
    }
    Restart(t);
    return 0;
}

int CmdGetTimer(ScriptState* L) {
    CheckArgs(L, 1, 2);
    int id = TimerId(L);
    Timer* t = g_timers.Find(id);
    if (!t) return g_timers.NotFound(id);
    PushNumber(L, static_cast<double>(ElapsedMs(t)));
    return 1;
}

int CmdPauseTimer(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = TimerId(L);
    Timer* t = g_timers.Find(id);
    if (!t) return g_timers.NotFound(id);
    // Pausing twice must change nothing: start is 0 after the first pause, and a second pass would
    // add the whole clock value.
    if (!t->paused) {
        t->accumulated += ClockMicros() - t->start;
        t->start = 0;
        t->paused = true;
    }
    return 0;
}

int CmdResumeTimer(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = TimerId(L);
    Timer* t = g_timers.Find(id);
    if (!t) return g_timers.NotFound(id);
    // Resuming a running timer is ignored, since a new start would lose the time counted since the
    // last one.
    if (t->paused) {
        t->start = ClockMicros();
        t->paused = false;
    }
    return 0;
}

int CmdStopTimer(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return g_timers.Free(TimerId(L));
}

int CmdWaitTimer(ScriptState* L) {
    CheckArgs(L, 2, 3);
    int id = TimerId(L);
    int64_t ms = TruncToInt32(CheckNumber(L, 2));
    bool restart = OptNumber(L, 3, 1) != 0;
    Timer* t = g_timers.Find(id);
    if (!t) return g_timers.NotFound(id);
    // A paused timer makes no progress towards the target time.
    if (t->paused) return kErrWrongUsage;
    // Only the rest is waited for: a target of 40 ms with 25 ms elapsed waits 15 ms, and one
    // already passed gives a negative rest and returns at once.
    WaitFor(L, ms - ElapsedMs(t));
    // The next period counts from the end of this wait, so any overrun is not carried over.
    if (restart) Restart(t);
    return 0;
}

}  // namespace kal
