// Presenting full 1920x1080 frames at a 60 Hz frame limit through the
// script thread's handoff to the main thread and the window.
//
// Run on the SDL backend under a 1920x1080 X server:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bin/platform_present_bench
// (KALIMBRA_BACKEND=headless measures the handoff alone.)
// Counters: frames_shown = frames that reached the texture (must equal
// frames), frames_merged = frames replaced before the main thread took
// them (must be 0), fps = frames per second of the run (the limit is 60).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/event_queue.h"
#include "imaging/bitmap.h"
#include "imaging/blit.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "pictures/bgpic.h"
#include "platform/frame_handoff.h"
#include "platform/platform.h"
#include "platform/timing.h"
#include "runtime/release_stages.h"
#include "runtime/player_state.h"
#include "vm/api.h"

namespace kal {
namespace {

void BM_PresentFullFrames(benchmark::State& st) {
    const int frames = static_cast<int>(st.range(0));
    if (InitPlatform() != kOk || AllocateEventQueue() != kOk) {
        st.SkipWithError("no display (run under xvfb-run, or with KALIMBRA_BACKEND=headless)");
        return;
    }
    InstallDisplayPictureHooks();
    auto ps = std::make_unique<PlayerState>();
    SetPlayerDefaults(ps.get());
    ps->quiet = true;
    ps->displayWidth = 1920;
    ps->displayHeight = 1080;
    ps->borderless = true;
    ScriptState* L = OpenState();
    if (OpenDisplay(L, ps.get()) != kOk) {
        st.SkipWithError("the display did not open");
        return;
    }
    SetDisplayAttribute(31, 60);
    Bitmap* frame = AllocBitmap(1920, 1080);
    FrameStats before{}, after{};
    double seconds = 0;
    for (auto _ : st) {
        before = GetFrameStats();
        auto start = std::chrono::steady_clock::now();
        RunScriptWith(L, [&](ScriptState* s) {
            LimitFrame();
            for (int i = 0; i < frames && !LineHook(s); ++i) {
                FillRect(frame, 0, (i * 7) % 1080, 1920, 8, static_cast<uint32_t>(i * 0x010203));
                PresentBitmap(frame, 0, 0, 0, 0, 1920, 1080);
                LimitFrame();
            }
            return kOk;
        });
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        after = GetFrameStats();
    }
    st.counters["frames"] = frames;
    st.counters["frames_shown"] = static_cast<double>(after.framesShown - before.framesShown);
    st.counters["frames_merged"] = static_cast<double>(after.framesMerged - before.framesMerged);
    st.counters["present_waits"] = static_cast<double>(after.waits - before.waits);
    st.counters["fps"] = frames / seconds;
    FreeBitmap(frame);
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
    CloseState(L);
    ShutdownPlatform();
}

BENCHMARK(BM_PresentFullFrames)->Arg(600)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kal

BENCHMARK_MAIN();
