// What a waiting player costs and how fast it answers, on the SDL backend
// in a real X server, beside a bare SDL program (the peer) that does the
// least any SDL program must: wait in SDL_WaitEvent.
//
//   xvfb-run -s "-screen 0 1024x768x24" build/bin/event_bench
//
// BM_Player*: a player waiting in WaitEvent (a compiled script: a button,
// a key handler, Repeat WaitEvent Forever); BM_Peer*: the bare program.
// Each waits 10 s first: cpu_percent = the process's CPU time (all its
// threads) over that wall time, in percent of one core (the goal is below
// 1). Then 200 clicks are injected through the X server's test extension
// (XTest), each timed until the handler of the button under the pointer
// runs (the player) or SDL_WaitEvent returns the press (the peer): median,
// p99 and max in milliseconds, against one display frame at 60 Hz (16.7
// ms). One player per process: the player is made to run once per
// process, and a second one in the same process may find no display.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "commands/command_list.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/backend.h"
#include "platform/event_queue.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "runtime/attributes.h"
#include "runtime/player_state.h"
#include "runtime/release_stages.h"
#include "startup/player_libraries.h"
#include "vm/api.h"
#include "xtest_clicks.h"

namespace kal {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClicks = 200;
constexpr double kIdleSeconds = 10;
constexpr double kFrameMs = 1000.0 / 60;

std::atomic<int> g_stamps{0};
std::atomic<int64_t> g_lastStamp{0};

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

void Stamp() {
    g_lastStamp = NowNs();
    ++g_stamps;
}

// stamp(): the handler ran.
int StampCommand(ScriptState*) {
    Stamp();
    return 0;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

struct ChunkReader {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* r = static_cast<ChunkReader*>(data);
    *size = r->given ? 0 : r->bytes->size();
    const char* p = r->given ? nullptr : reinterpret_cast<const char*>(r->bytes->data());
    r->given = true;
    return p;
}

// The player: platform, libraries, a 320x200 borderless display at the
// screen's top-left corner, and the script compiled and loaded.
struct Player {
    std::unique_ptr<PlayerState> state;
    ScriptState* L = nullptr;
    bool ok = false;

    explicit Player(const char* source) {
        if (InitPlatform() != kOk || AllocateEventQueue() != kOk) return;
        state = std::make_unique<PlayerState>();
        SetPlayerDefaults(state.get());
        state->quiet = true;
        state->borderless = true;
        state->displayWidth = 320;
        state->displayHeight = 200;
        state->displayX = 0;
        state->displayY = 0;
        L = OpenState();
        RegistrySetPointer(L, "clargs", state.get());
        if (OpenPlayerLibraries(L) != kOk) return;
        PushCommand(L, StampCommand, 0);
        SetGlobal(L, "stamp");
        SetAttributes(L, {{kAttrQuiet, 1}});
        compiler::CompileOptions options;
        options.constants = &compiler::PlayerConstants();
        compiler::CompileResult r = compiler::CompileText("bench.kls", source, options);
        if (!r.ok()) return;
        std::vector<uint8_t> bytes = compiler::ToBytecode(r.main);
        ChunkReader reader{&bytes};
        if (LoadChunk(L, ReadOnce, &reader, "bench.kls") != kOk) return;
        InstallPlayerLineHook(L);
        ok = OpenDisplay(L, state.get()) == kOk;
    }
    ~Player() {
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        ClearCommandLibraries();
        if (L) CloseState(L);
        ShutdownPlatform();
    }
};

const char* const kWaitingScript = R"(
MakeButton(1, #SIMPLEBUTTON, 0, 0, 320, 200, {onmousedown = Function() stamp() EndFunction})
InstallEventHandler({onkeydown = Function() EndFunction})
stamp()
Repeat
    WaitEvent
Forever
)";

// Clicks at (100, 100) of the screen, timed until the stamp.
std::vector<double> Clicks() {
    return InjectClicks(100, 100, kClicks, [] { return g_stamps.load(); }, [] { return g_lastStamp.load(); });
}

struct Measured {
    double cpuMs = 0, wallSeconds = 0;
    std::vector<double> clickMs;  // sorted
};

// Beside a program that waits: settles, measures the process's CPU time
// over kIdleSeconds of waiting, then the clicks.
Measured IdleThenClicks() {
    Measured m;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    m.cpuMs = (CpuSeconds() - c0) * 1000;
    m.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    m.clickMs = Clicks();
    return m;
}

void Report(benchmark::State& st, const Measured& m) {
    st.counters["cpu_ms"] = m.cpuMs;
    st.counters["cpu_percent"] = m.cpuMs / 10 / m.wallSeconds;
    const std::vector<double>& ms = m.clickMs;
    if (ms.empty()) {
        st.SkipWithError("no click arrived");
        return;
    }
    st.counters["clicks"] = static_cast<double>(ms.size());
    st.counters["median_ms"] = ms[ms.size() / 2];
    st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    st.counters["max_ms"] = ms.back();
    st.counters["frame_ms"] = kFrameMs;
}

void BM_PlayerWaitingInWaitEvent(benchmark::State& st) {
    for (auto _ : st) {
        Player p(kWaitingScript);
        if (!p.ok) {
            st.SkipWithError("no display (run under xvfb-run)");
            return;
        }
        Measured m;
        g_stamps = 0;
        std::thread driver([&] {
            while (g_stamps == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // in its loop
            m = IdleThenClicks();
            // As the close button would: the flag, then a turn of the main
            // loop, which wakes the script from its wait.
            RequestQuit();
            TheBackend()->PostWake();
        });
        RunScript(p.L);
        driver.join();
        Report(st, m);
    }
}

// The peer: a bare SDL window and its event loop.
struct BareSdl {
    SDL_Window* window = nullptr;
    bool ok = false;
    BareSdl() {
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (ok) window = SDL_CreateWindow("peer", 0, 0, 320, 200, SDL_WINDOW_BORDERLESS);
        ok = ok && window;
    }
    ~BareSdl() {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // Pumps until stop is set (a user event from the driver wakes it).
    void Loop(std::atomic<bool>& stop) {
        SDL_Event e;
        while (!stop && SDL_WaitEvent(&e))
            if (e.type == SDL_MOUSEBUTTONDOWN) Stamp();
    }
};

void StopPeer(std::atomic<bool>& stop) {
    stop = true;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

void BM_PeerWaitingInSdlWaitEvent(benchmark::State& st) {
    for (auto _ : st) {
        BareSdl peer;
        if (!peer.ok) {
            st.SkipWithError("no display (run under xvfb-run)");
            return;
        }
        std::atomic<bool> stop{false};
        Measured m;
        g_stamps = 0;
        std::thread driver([&] {
            m = IdleThenClicks();
            StopPeer(stop);
        });
        peer.Loop(stop);
        driver.join();
        Report(st, m);
    }
}

// The peer first: a player that starts after a bare SDL program that
// itself followed a player in this process aborts.
BENCHMARK(BM_PeerWaitingInSdlWaitEvent)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerWaitingInWaitEvent)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kal

BENCHMARK_MAIN();
