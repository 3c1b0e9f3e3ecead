// Layer composition through the player: the headless backend, every
// library open, the scene built by a compiled script (pictures loaded with
// LoadBrush, layers made with DisplayBrush), and the composition, moves
// and collisions the layers library runs for it.
//
//   scene_bench count move WIDTH HEIGHT FRAMES
//        one 64x64 layer moved one pixel per frame (ShowLayer, as the
//        script calls it) over 200 static layers on a WIDTH x HEIGHT
//        display; only the FRAMES moves are collected (run under callgrind
//        with --collect-atstart=no)
//   scene_bench time [benchmark flags]
//        full recomposition of 100 layers of 128x128 brushes with masks, and
//        of 100 with alpha channels, over a 1920x1080 background, beside
//        pixman compositing the same layers (SRC of the background, then
//        OVER through a8 masks); Collision of two 256x256 layers with
//        masks (a hit at the first pixel, and no hit after scanning the
//        whole overlap)
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "imaging/blit.h"
#include "imaging/picture_writers.h"
#include "pictures/draw_target_state.h"
#include "platform/event_queue.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/player_state.h"
#include "runtime/release_stages.h"
#include "scene/compose.h"
#include "scene/layer_graphics.h"
#include "scene/layer_stack.h"
#include "startup/player_libraries.h"
#include "vm/api.h"

namespace {

using namespace kal;

// --- pictures the scripts load --------------------------------------------

// A 128x128 (or size x size) picture: colourful inside a disc.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 7) << 16 | (y * 5) << 8 | ((x ^ y) & 0xFF)) & 0xFFFFFF; }

bool InDisc(int x, int y, int size, double radius) {
    const double dx = x - size / 2.0 + 0.5, dy = y - size / 2.0 + 0.5;
    return dx * dx + dy * dy < radius * radius;
}

// masked.png: the disc on magenta (the transparent colour); alpha.png: the
// disc with a soft 8-pixel rim; rings.png: a disc of columns, every other
// column magenta (two of them shifted by one column never share a pixel).
bool WritePictures(const std::string& dir) {
    const int n = 128;
    std::vector<uint32_t> masked(n * n), alpha(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            masked[y * n + x] = InDisc(x, y, n, 60) ? Pattern(x, y) : 0xFF00FF;
            const double dx = x - n / 2.0 + 0.5, dy = y - n / 2.0 + 0.5, r = std::sqrt(dx * dx + dy * dy);
            const double t = (60.0 - r) / 8.0;
            const uint32_t a = t <= 0 ? 0 : t >= 1 ? 255 : static_cast<uint32_t>(t * 255);
            alpha[y * n + x] = a << 24 | Pattern(x, y);
        }
    const int m = 256;
    std::vector<uint32_t> columns(m * m), solid(m * m);
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x) {
            columns[y * m + x] = (x % 2 == 0) ? Pattern(x, y) : 0xFF00FF;
            solid[y * m + x] = InDisc(x, y, m, 127) ? Pattern(x, y) : 0xFF00FF;
        }
    return !WritePng((dir + "/masked.png").c_str(), masked.data(), n, n, false) &&
           !WritePng((dir + "/alpha.png").c_str(), alpha.data(), n, n, true) &&
           !WritePng((dir + "/columns.png").c_str(), columns.data(), m, m, false) &&
           !WritePng((dir + "/solid.png").c_str(), solid.data(), m, m, false);
}

// --- the player -------------------------------------------------------------

struct Player {
    HeadlessBackend* backend = nullptr;
    PlayerState state;
    ScriptState* L = nullptr;
    std::string dir;

    bool Open(int width, int height) {
        char name[] = "/tmp/scene-bench-XXXXXX";
        if (!mkdtemp(name)) return false;
        dir = name;
        if (!WritePictures(dir)) return false;
        backend = new HeadlessBackend();
        backend->SetScreen(2560, 1600);
        SetBackend(backend);
        if (InitPlatform() || AllocateEventQueue()) return false;
        SetPlayerDefaults(&state);
        state.quiet = 1;
        state.displayWidth = width;
        state.displayHeight = height;
        state.borderless = 1;
        L = OpenState();
        if (!L || OpenPlayerLibraries(L)) return false;
        SetTop(L, 0);
        SetAttributes(L, {{kAttrQuiet, 1}});
        return OpenDisplay(L, &state) == kOk;
    }

    // Compiles and runs a script as the player does (its own script
    // thread); false (with the reason) when it fails.
    bool Script(const std::string& source) { return Load(source) && Report(RunScript(L)); }
    // The same on the script thread that is running (inside RunScriptWith).
    bool Exec(const std::string& source) { return Load(source) && Report(CallFunction(L, 0, 0)); }

    static bool Report(ErrorCode e) {
        if (e) std::fprintf(stderr, "script error %d\n", e);
        return e == kOk;
    }
    bool Load(const std::string& source) {
        compiler::CompileOptions options;
        options.constants = &compiler::PlayerConstants();
        compiler::CompileResult r = compiler::CompileText("bench.kls", source, options);
        if (!r.ok()) {
            std::fprintf(stderr, "line %d: %s\n", r.error->line, r.error->message.c_str());
            return false;
        }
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
        return LoadChunk(L, reader, nullptr, "bench") == kOk;
    }

    std::string File(const char* name) const { return "\"" + dir + "/" + name + "\""; }

    void Close() {
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        ClearCommandLibraries();
        CloseState(L);
        ShutdownPlatform();
        SetBackend(nullptr);
        std::filesystem::remove_all(dir);
    }
};

// A command called as a script calls it, with number arguments.
ErrorCode Call(ScriptState* L, const char* command, std::initializer_list<double> args, int results = 0) {
    GetGlobal(L, command);
    for (double a : args) PushNumber(L, a);
    return CallFunction(L, static_cast<int>(args.size()), results);
}

// --- scenes -------------------------------------------------------------------

// 100 layers of brush `brush` spread over 1920x1080 (overlapping in rows).
std::string HundredLayers(int brush) {
    std::string s = "EnableLayers()\n";
    uint32_t seed = 99;
    for (int i = 0; i < 100; ++i) {
        seed = seed * 1103515245 + 12345;
        const int x = 20 + (i % 10) * 185 + static_cast<int>((seed >> 16) % 40);
        const int y = 10 + (i / 10) * 105 + static_cast<int>((seed >> 8) % 20);
        s += "DisplayBrush(" + std::to_string(brush) + ", " + std::to_string(x) + ", " + std::to_string(y) + ")\n";
    }
    return s;
}

std::string CompositionScene(const Player& p) {
    return "CreateGradientBGPic(2, 2, $203040, $A0C0E0, 1920, 1080, 30)\nDisplayBGPic(2)\n"
           "LoadBrush(1, " + p.File("masked.png") + ", {transparency = $FF00FF})\n"
           "LoadBrush(2, " + p.File("alpha.png") + ", {loadalpha = True})\n";
}

// 200 static layers of 64x64 in one 620x320 area (the same on every
// display size), masked and alpha ones mixed, then the moving layer on top.
std::string MovingScene(const Player& p) {
    std::string s = "LoadBrush(1, " + p.File("masked.png") + ", {transparency = $FF00FF})\n"
                    "LoadBrush(2, " + p.File("alpha.png") + ", {loadalpha = True})\n"
                    "ScaleBrush(1, 64, 64)\nScaleBrush(2, 64, 64)\nCopyBrush(1, 3)\nEnableLayers()\n";
    for (int i = 0; i < 200; ++i) {
        const int x = 20 + (i % 20) * 28, y = 20 + (i / 20) * 26;
        s += "DisplayBrush(" + std::to_string(1 + i % 2) + ", " + std::to_string(x) + ", " + std::to_string(y) + ")\n";
    }
    return s + "DisplayBrush(3, 20, 100)\n";
}

// --- count mode -----------------------------------------------------------------

int CountMove(int width, int height, int frames) {
    Player p;
    if (!p.Open(width, height) || !p.Script(MovingScene(p))) return 1;
    ResetComposeStats();
    // With `whole` set everything is collected (every thread, from the
    // start): the difference of two runs gives what a frame costs in all.
    const bool whole = std::getenv("SCENE_BENCH_WHOLE") != nullptr;
    const ErrorCode e = RunScriptWith(p.L, [&](ScriptState* L) {
        if (!whole) CALLGRIND_TOGGLE_COLLECT;
        ErrorCode code = kOk;
        for (int i = 1; i <= frames && !code; ++i) code = Call(L, "showlayer", {201, 20.0 + i % 500, 100});
        if (!whole) CALLGRIND_TOGGLE_COLLECT;
        return code;
    });
    const ComposeStats st = GetComposeStats();
    std::printf("%dx%d: %d frames, %lld rectangles of %lld pixels composed, %lld layer pixels (%d)\n", width, height,
                frames, static_cast<long long>(st.redraws), static_cast<long long>(st.pixels),
                static_cast<long long>(st.layerPixels), e);
    p.Close();
    return e ? 1 : 0;
}

// --- time mode -----------------------------------------------------------------

Player* g_player = nullptr;

// The layers of the displayed picture as pixman images (the same pixels:
// the brush's bitmap, its mask as a8 of 0 and 255, or its alpha channel).
struct PixmanScene {
    std::vector<uint32_t> dstPixels;
    pixman_image_t* dst = nullptr;
    pixman_image_t* background = nullptr;
    struct Item {
        pixman_image_t* src;
        pixman_image_t* mask;
        int x, y, w, h;
    };
    std::vector<Item> items;
    std::vector<std::vector<uint8_t>> a8;

    explicit PixmanScene(const BGPic* pic) {
        dstPixels.assign(static_cast<size_t>(pic->width) * pic->height, 0);
        dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, pic->width, pic->height, dstPixels.data(), pic->width * 4);
        const Bitmap* bg = DisplayBackground();
        background = pixman_image_create_bits(PIXMAN_x8r8g8b8, bg->width, bg->height,
                                              reinterpret_cast<uint32_t*>(bg->pixels), bg->bytesPerRow);
        const LayerStack* stack = StackOf(pic);
        a8.reserve(stack->Count());
        for (const std::unique_ptr<Layer>& l : stack->All()) {
            LayerGraphics g;
            if (GetLayerGraphics(*l, &g)) continue;
            auto* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, g.bitmap->width, g.bitmap->height,
                                                 reinterpret_cast<uint32_t*>(g.bitmap->pixels), g.bitmap->bytesPerRow);
            const int w = g.bitmap->width, h = g.bitmap->height, stride = (w + 3) & ~3;
            a8.emplace_back(static_cast<size_t>(stride) * h, 255);
            std::vector<uint8_t>& m = a8.back();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    m[y * stride + x] = g.alpha ? g.alpha->data[y * g.alpha->bytesPerRow + x]
                                        : g.mask ? (MaskBit(*g.mask, x, y) ? 255 : 0)
                                                 : 255;
            auto* mask = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(m.data()), stride);
            items.push_back({src, mask, l->x, l->y, l->width, l->height});
        }
    }
    ~PixmanScene() {
        for (Item& i : items) {
            pixman_image_unref(i.src);
            pixman_image_unref(i.mask);
        }
        pixman_image_unref(background);
        pixman_image_unref(dst);
    }
    void Compose() {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, dst, 0, 0, 0, 0, 0, 0, 1920, 1080);
        for (const Item& i : items)
            pixman_image_composite32(PIXMAN_OP_OVER, i.src, i.mask, dst, 0, 0, 0, 0, i.x, i.y, i.w, i.h);
    }
};

// Builds the composition scene with the layers of `brush` on the display.
bool ComposeSetUp(int brush) {
    return g_player->Exec("EnableLayers()\nFreeLayers()\nDisplayBGPic(2)\n" + HundredLayers(brush));
}

void BM_ComposeOurs(benchmark::State& state, int brush) {
    if (!ComposeSetUp(brush)) return state.SkipWithError("scene failed");
    BGPic* pic = DisplayedBGPic();
    for (auto _ : state) RedrawRect(pic, 0, 0, pic->width, pic->height);
    state.counters["layers"] = LayerCount(pic);
}

void BM_ComposePixman(benchmark::State& state, int brush) {
    if (!ComposeSetUp(brush)) return state.SkipWithError("scene failed");
    PixmanScene scene(DisplayedBGPic());
    for (auto _ : state) scene.Compose();
    state.counters["layers"] = static_cast<double>(scene.items.size());
}

// Collision of layers 1 and 2 as the script calls it.
void BM_Collision(benchmark::State& state, int second, int dx) {
    const std::string brush = std::to_string(second);
    if (!g_player->Exec("EnableLayers()\nFreeLayers()\nDisplayBGPic(2)\nEnableLayers()\n"
                          "DisplayBrush(3, 100, 100)\nDisplayBrush(" + brush + ", " + std::to_string(100 + dx) + ", 100)"))
        return state.SkipWithError("scene failed");
    ScriptState* L = g_player->L;
    double hit = -1;
    for (auto _ : state) {
        if (Call(L, "collision", {22, 1, 2}, 1)) return state.SkipWithError("Collision failed");
        hit = ToNumberAt(L, -1);
        Pop(L, 1);
    }
    state.counters["hit"] = hit;
}

int Time(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Player p;
    if (!p.Open(1920, 1080)) return 1;
    g_player = &p;
    // Brushes 3 and 4: 256x256 columns (4 shifted by one column never meets
    // 3); brush 5: a solid disc.
    if (!p.Script(CompositionScene(p) + "LoadBrush(3, " + p.File("columns.png") + ", {transparency = $FF00FF})\n" +
                  "CopyBrush(3, 4)\nLoadBrush(5, " + p.File("solid.png") + ", {transparency = $FF00FF})\n"))
        return 1;
    benchmark::RegisterBenchmark("Compose100/masks/ours", BM_ComposeOurs, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compose100/masks/pixman", BM_ComposePixman, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compose100/alpha/ours", BM_ComposeOurs, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compose100/alpha/pixman", BM_ComposePixman, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Collision256/first-pixel", BM_Collision, 5, 0);
    benchmark::RegisterBenchmark("Collision256/no-hit-full-scan", BM_Collision, 4, 1);
    RunScriptWith(p.L, [](ScriptState*) {
        benchmark::RunSpecifiedBenchmarks();
        return kOk;
    });
    p.Close();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "count") == 0 && std::strcmp(argv[2], "move") == 0)
        return CountMove(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc >= 2 && std::strcmp(argv[1], "time") == 0) return Time(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: scene_bench count move WIDTH HEIGHT FRAMES | scene_bench time [benchmark flags]\n");
    return 2;
}
