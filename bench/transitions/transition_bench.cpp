// Every transition effect once at normal speed between two 1920x1080
// background pictures, through the player: the headless backend, every
// library open, the player's line hook installed and a compiled script
// calling DisplayTransitionFX. For each effect it reports the number of
// frames and the slowest frame's compute time (the effect's step and its
// drawing onto the window, the frame wait left out) as a multiple of one
// full-frame copy (1920x1080x4 bytes) timed in the same run.
//
//   transition_bench [runs [first last]]
//        runs (default 3): each effect runs that many times and its
//        slowest frame is taken from the quickest run, which keeps other
//        load on the machine out of the figures; first .. last (default
//        every effect) limits the run to those effect numbers.
//
// Exit status 1 when an effect fails or any slowest frame exceeds 8 copies.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "imaging/blit.h"
#include "pictures/bgpic.h"
#include "platform/event_queue.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "runtime/player_state.h"
#include "runtime/release_stages.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "startup/player_libraries.h"
#include "vm/api.h"
#include "vm/state.h"

namespace {

using namespace kal;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kGoal = 8.0;

struct Watch {
    int64_t slowest = 0;
    long frames = 0;
};

void Record(const FrameReport& report, void* context) {
    auto* w = static_cast<Watch*>(context);
    w->slowest = std::max(w->slowest, report.computeNanos);
    ++w->frames;
}

// A picture with detail in every row and column, so that no effect meets
// runs of equal pixels.
Bitmap* Picture(uint32_t seed) {
    Bitmap* b = AllocBitmap(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            BitmapRow(*b, y)[x] = ((x * 7 + seed) & 0xFF) << 16 | ((y * 5 + seed) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    return b;
}

struct Player {
    HeadlessBackend* backend = nullptr;
    PlayerState state{};
    ScriptState* L = nullptr;

    static bool Fail(const char* what, ErrorCode e = kOk) {
        std::fprintf(stderr, "transition_bench: %s failed (%d)\n", what, static_cast<int>(e));
        return false;
    }

    bool Open() {
        backend = new HeadlessBackend();
        backend->SetScreen(kWidth, kHeight);
        SetBackend(backend);
        if (InitPlatform() || AllocateEventQueue()) return Fail("platform");
        SetPlayerDefaults(&state);
        state.quiet = 1;
        state.displayWidth = kWidth;
        state.displayHeight = kHeight;
        state.borderless = 1;
        L = OpenState();
        if (!L || OpenPlayerLibraries(L)) return Fail("libraries");
        SetAttributes(L, {{kAttrQuiet, 1}});
        if (RegisterBGPic(1, kWidth, kHeight, nullptr, Picture(0), -1, nullptr)) return Fail("picture 1");
        if (ErrorCode e = OpenDisplay(L, &state)) return Fail("display", e);
        if (RegisterBGPic(2, kWidth, kHeight, nullptr, Picture(91), -1, nullptr)) return Fail("picture 2");
        return true;
    }

    ErrorCode Run(const std::string& source) {
        compiler::CompileOptions options;
        options.constants = &compiler::PlayerConstants();
        compiler::CompileResult r = compiler::CompileText("bench.kls", source, options);
        if (!r.ok()) return kErrWrongUsage;
        static std::vector<uint8_t> bytes;
        bytes = compiler::ToBytecode(r.main);
        static bool given;
        given = false;
        auto reader = [](ScriptState*, void*, size_t* size) -> const char* {
            *size = given ? 0 : bytes.size();
            const bool first = !given;
            given = true;
            return first ? reinterpret_cast<const char*>(bytes.data()) : nullptr;
        };
        // Each run starts clean, whatever the one before left.
        L->signals &= ~kSignalAbort;
        ResetErrorState();
        if (ErrorCode e = LoadChunk(L, reader, nullptr, "bench")) return e;
        SetLineHook(L, PlayerLineHook);
        return RunScript(L);
    }

    void Close() {
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        CloseState(L);
        ShutdownPlatform();
        SetBackend(nullptr);
    }
};

// The median of many full-frame copies between two window-sized bitmaps.
int64_t FullFrameCopyNanos() {
    Bitmap* from = Picture(3);
    Bitmap* to = AllocBitmap(kWidth, kHeight);
    std::vector<int64_t> times;
    for (int i = 0; i < 41; ++i) {
        const auto start = std::chrono::steady_clock::now();
        BltBitMap(from, 0, 0, to, 0, 0, kWidth, kHeight);
        times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                            .count());
    }
    FreeBitmap(from);
    FreeBitmap(to);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int32_t first = argc > 3 ? std::max(0, std::atoi(argv[2])) : 0;
    const int32_t last = argc > 3 ? std::min<int32_t>(fx::Count - 1, std::atoi(argv[3])) : fx::Count - 1;
    Player p;
    if (!p.Open()) {
        std::fprintf(stderr, "transition_bench: the player did not open\n");
        return 1;
    }
    const double copy = static_cast<double>(FullFrameCopyNanos());
    std::printf("full-frame copy %dx%dx4: %.3f ms\n", kWidth, kHeight, copy / 1e6);
    std::printf("%-4s %-18s %7s %10s %8s\n", "no", "effect", "frames", "slowest ms", "copies");
    int failures = 0;
    double worst = 0;
    for (int32_t e = first; e <= last; ++e) {
        Watch best;
        best.slowest = INT64_MAX;
        ErrorCode code = kOk;
        for (int run = 0; run < runs && code == kOk; ++run) {
            Watch w;
            SetFrameObserver(Record, &w);
            code = p.Run("DisplayBGPic(1)\nDisplayTransitionFX(2, " + std::to_string(e) + ", #NORMALSPEED)\n");
            SetFrameObserver(nullptr, nullptr);
            if (w.slowest < best.slowest) best = w;
        }
        if (code != kOk) {
            char text[160];
            FormatErrorText(code, text, sizeof text);
            std::printf("%-4d %-18s failed: %s\n", e, fx::NameOf(e), text);
            ++failures;
            continue;
        }
        const double copies = best.slowest / copy;
        worst = std::max(worst, copies);
        std::printf("%-4d %-18s %7ld %10.3f %8.2f%s\n", e, fx::NameOf(e), best.frames, best.slowest / 1e6, copies,
                    copies > kGoal ? "  over the goal" : "");
        if (copies > kGoal) ++failures;
    }
    std::printf("slowest frame of all effects: %.2f full-frame copies (goal %.0f)\n", worst, kGoal);
    p.Close();
    return failures ? 1 : 0;
}
