// Sprites moving through the player: the headless backend, every library
// open, a compiled script loading the sprite (LoadSprite with a
// transparent colour, so every frame has a mask) and linking 199 more to
// it, then every sprite moved each frame with DisplaySprite as a script
// calls it.
//
//   sprite_bench count ours|pixman WIDTH HEIGHT SIZE FRAMES
//        200 sprites of SIZE x SIZE in one 600x400 area (the same on every
//        display size), each moved every frame, on a WIDTH x HEIGHT
//        display (spread over the whole display with `full`), by the
//        player or by pixman as below; only the FRAMES frames are
//        collected (run under callgrind with --collect-atstart=no)
//   sprite_bench time [benchmark flags]
//        200 sprites of 64x64 spread over a 1920x1080 display, each moved
//        every frame, beside pixman doing the same work for every move:
//        the background copied into the old and new places (their
//        bounding box when they meet), every sprite meeting them composed
//        OVER through an a8 mask, the result copied to a window buffer
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench_player.h"
#include "imaging/picture_writers.h"
#include "imaging/rect.h"
#include "pictures/draw_target_state.h"
#include "scene/compose.h"
#include "scene/sprite.h"

namespace {

using namespace kal;
using kal::bench::BenchPlayer;
using kal::bench::Call;

constexpr int kSprites = 200;

// ball.png: a colourful disc on magenta (the transparent colour).
bool WriteBall(const std::string& path, int n) {
    std::vector<uint32_t> pixels(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = x - n / 2.0 + 0.5, dy = y - n / 2.0 + 0.5;
            const bool in = dx * dx + dy * dy < (n / 2.0 - 1) * (n / 2.0 - 1);
            pixels[y * n + x] = in ? (static_cast<uint32_t>((x * 7) << 16 | (y * 5) << 8 | ((x ^ y) & 0xFF)) & 0xFFFFFF)
                                   : 0xFF00FF;
        }
    return !WritePng(path.c_str(), pixels.data(), n, n, false);
}

// Where every sprite starts (spread over area x area) and where it is in
// frame t: one pixel further right each frame, and up and down, wrapping
// back after 40 frames.
struct Paths {
    std::vector<int> bx, by;
    Paths(int areaX, int areaY, int areaW, int areaH, int size) {
        uint32_t seed = 7;
        for (int i = 0; i < kSprites; ++i) {
            seed = seed * 1103515245 + 12345;
            bx.push_back(areaX + static_cast<int>((seed >> 8) % static_cast<uint32_t>(areaW - size - 40)));
            seed = seed * 1103515245 + 12345;
            by.push_back(areaY + static_cast<int>((seed >> 8) % static_cast<uint32_t>(areaH - size - 20)));
        }
    }
    int X(int i, int t) const { return bx[i] + t % 40; }
    int Y(int i, int t) const { return by[i] + (t + i) % 20; }
};

std::string Scene(const BenchPlayer& p, int width, int height, const Paths& paths) {
    std::string s = "CreateGradientBGPic(2, 2, $203040, $A0C0E0, " + std::to_string(width) + ", " +
                    std::to_string(height) + ", 30)\nDisplayBGPic(2)\n"
                    "LoadSprite(1, " + p.File("ball.png") + ", {Transparency = $FF00FF})\n"
                    "For i = 2 To " + std::to_string(kSprites) + "\nCreateSprite(i, #SPRITE, 1)\nNext\n";
    for (int i = 0; i < kSprites; ++i)
        s += "DisplaySprite(" + std::to_string(i + 1) + ", " + std::to_string(paths.X(i, 0)) + ", " +
             std::to_string(paths.Y(i, 0)) + ", 1)\n";
    return s;
}

// One frame: every sprite moved to where it is in frame t.
ErrorCode MoveAll(ScriptState* L, const Paths& paths, int t) {
    for (int i = 0; i < kSprites; ++i)
        if (ErrorCode e = Call(L, "displaysprite", {i + 1.0, double(paths.X(i, t)), double(paths.Y(i, t)), 1}))
            return e;
    return kOk;
}

bool OpenScene(BenchPlayer* p, int width, int height, int size, const Paths& paths) {
    return p->Open(width, height) && WriteBall(p->Path("ball.png"), size) && p->Script(Scene(*p, width, height, paths));
}

// --- pixman ---------------------------------------------------------------------

// The same sprites and moves with pixman: the background, a compose
// buffer, a window buffer, each sprite's bitmap and its mask as a8.
struct PixmanSprites {
    int width, height;
    std::vector<uint32_t> composed, window;
    std::vector<uint8_t> a8;
    pixman_image_t *background, *dst, *win, *src, *mask;
    const Paths& paths;
    std::vector<Rect> at;  // each sprite's rectangle now

    PixmanSprites(const BGPic* pic, const Paths& p, int t) : width(pic->width), height(pic->height), paths(p) {
        composed.assign(static_cast<size_t>(width) * height, 0);
        window.assign(composed.size(), 0);
        dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, composed.data(), width * 4);
        win = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, window.data(), width * 4);
        const Bitmap* bg = DisplayBackground();
        background = pixman_image_create_bits(PIXMAN_x8r8g8b8, bg->width, bg->height,
                                              reinterpret_cast<uint32_t*>(bg->pixels), bg->bytesPerRow);
        const SpriteFrame& f = FindSprite(1)->frames->frames[0];
        const int w = f.bitmap->width, h = f.bitmap->height, stride = (w + 3) & ~3;
        src = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, reinterpret_cast<uint32_t*>(f.bitmap->pixels),
                                       f.bitmap->bytesPerRow);
        a8.assign(static_cast<size_t>(stride) * h, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) a8[y * stride + x] = f.mask && !MaskBit(*f.mask, x, y) ? 0 : 255;
        mask = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(a8.data()), stride);
        for (int i = 0; i < kSprites; ++i) at.push_back(Rect{paths.X(i, t), paths.Y(i, t), w, h});
    }
    ~PixmanSprites() {
        for (pixman_image_t* i : {background, dst, win, src, mask}) pixman_image_unref(i);
    }

    void Refresh(Rect a) {
        a = Intersect(a, Rect{0, 0, width, height});
        if (a.Empty()) return;
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, dst, a.x, a.y, 0, 0, a.x, a.y, a.width, a.height);
        for (const Rect& s : at) {
            const Rect c = Intersect(s, a);
            if (c.Empty()) continue;
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, c.x - s.x, c.y - s.y, c.x - s.x, c.y - s.y, c.x,
                                     c.y, c.width, c.height);
        }
        pixman_image_composite32(PIXMAN_OP_SRC, dst, nullptr, win, a.x, a.y, 0, 0, a.x, a.y, a.width, a.height);
    }

    void MoveAll(int t) {
        for (int i = 0; i < kSprites; ++i) {
            const Rect before = at[i];
            at[i].x = paths.X(i, t);
            at[i].y = paths.Y(i, t);
            const Rect after = at[i];
            if (!Intersect(before, after).Empty()) {
                const int x0 = std::min(before.x, after.x), y0 = std::min(before.y, after.y);
                const int x1 = std::max(before.x + before.width, after.x + after.width);
                const int y1 = std::max(before.y + before.height, after.y + after.height);
                Refresh(Rect{x0, y0, x1 - x0, y1 - y0});
            } else {
                Refresh(before);
                Refresh(after);
            }
        }
    }
};

// --- count mode -----------------------------------------------------------------

int Count(bool pixman, int width, int height, int size, int frames, bool full) {
    BenchPlayer p;
    const Paths paths = full ? Paths(0, 0, width, height, size) : Paths(20, 20, 600, 400, size);
    if (!OpenScene(&p, width, height, size, paths)) return 1;
    ResetComposeStats();
    const ErrorCode e = RunScriptWith(p.L, [&](ScriptState* L) {
        ErrorCode code = kOk;
        if (pixman) {
            PixmanSprites scene(DisplayedBGPic(), paths, 0);
            CALLGRIND_TOGGLE_COLLECT;
            for (int t = 1; t <= frames; ++t) scene.MoveAll(t);
            CALLGRIND_TOGGLE_COLLECT;
            return code;
        }
        CALLGRIND_TOGGLE_COLLECT;
        for (int t = 1; t <= frames && !code; ++t) code = MoveAll(L, paths, t);
        CALLGRIND_TOGGLE_COLLECT;
        return code;
    });
    const ComposeStats st = GetComposeStats();
    std::printf("%dx%d, %d sprites of %dx%d: %d frames, %lld rectangles of %lld pixels composed (%d)\n", width, height,
                kSprites, size, size, frames, static_cast<long long>(st.redraws), static_cast<long long>(st.pixels), e);
    p.Close();
    return e ? 1 : 0;
}

// --- time mode -----------------------------------------------------------------

BenchPlayer* g_player = nullptr;
const Paths* g_paths = nullptr;
int g_frame = 0;  // the frame the sprites are at (both sides continue from it)

void BM_SpritesOurs(benchmark::State& state) {
    ScriptState* L = g_player->L;
    ResetComposeStats();
    int64_t frames = 0;
    for (auto _ : state) {
        if (MoveAll(L, *g_paths, ++g_frame)) return state.SkipWithError("DisplaySprite failed");
        ++frames;
    }
    const ComposeStats st = GetComposeStats();
    state.counters["px/frame"] = frames ? static_cast<double>(st.pixels) / frames : 0;
}

void BM_SpritesPixman(benchmark::State& state) {
    PixmanSprites scene(DisplayedBGPic(), *g_paths, g_frame);
    for (auto _ : state) scene.MoveAll(++g_frame);
}

int Time(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchPlayer p;
    const Paths paths(0, 0, 1920, 1080, 64);
    g_paths = &paths;
    if (!OpenScene(&p, 1920, 1080, 64, paths)) return 1;
    g_player = &p;
    benchmark::RegisterBenchmark("Sprites200x64/1920x1080/ours", BM_SpritesOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sprites200x64/1920x1080/pixman", BM_SpritesPixman)->Unit(benchmark::kMicrosecond);
    RunScriptWith(p.L, [](ScriptState* L) {
        // Both start from the sprites where they are now.
        if (MoveAll(L, *g_paths, g_frame)) return kOk;
        benchmark::RunSpecifiedBenchmarks();
        return kOk;
    });
    p.Close();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 7 || argc == 8) && std::strcmp(argv[1], "count") == 0)
        return Count(std::strcmp(argv[2], "pixman") == 0, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]), argc == 8 && std::strcmp(argv[7], "full") == 0);
    if (argc >= 2 && std::strcmp(argv[1], "time") == 0) return Time(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: sprite_bench count ours|pixman WIDTH HEIGHT SIZE FRAMES [full] | sprite_bench time [benchmark flags]\n");
    return 2;
}
