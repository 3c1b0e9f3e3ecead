// Decoding an IFF ANIM from disk as the player does for anims loaded with
// FromDisk and for PlayAnimDisk: the file made by the anim maker (first
// frame ILBM, byte-vertical deltas), 640x480 with eight planes, read
// through the player's file layer inside a headless player.
//
// Two anims of 40 frames: `few`, a 32x32 square moving 4 pixels a frame
// over a still picture of 256 colours, and `all`, the picture scrolled by
// one row every frame (every byte column changes).
//
//   anim_bench count first|few|all N
//        first: opening the file and decoding its first frame N times;
//        few/all: decoding N delta frames one after another (the file
//        rewound between passes outside the collection); only that work
//        is collected (run under callgrind with --collect-atstart=no)
//   anim_bench time [benchmark flags]
//        the same three, timed
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "anim/anim_encoder.h"
#include "anim/quantise.h"
#include "bench_player.h"
#include "scene/anim_decoder.h"

namespace {

using namespace kal;
using kal::bench::BenchPlayer;

constexpr int kWidth = 640, kHeight = 480, kFrames = 40;

uint32_t PaletteColour(int c) {
    return static_cast<uint32_t>((c * 37) & 0xFF) << 16 | static_cast<uint32_t>((c * 91) & 0xFF) << 8 |
           static_cast<uint32_t>((c * 53 + 17) & 0xFF);
}

// The still picture: 256 colours in small diagonal bands.
uint32_t Picture(int x, int y) { return PaletteColour((x / 3 + y / 2 + (x * y) / 97) & 0xFF); }

animtool::RgbFrames Frames(bool scrolled) {
    animtool::RgbFrames f;
    f.width = kWidth;
    f.height = kHeight;
    for (int k = 0; k < kFrames; ++k) {
        std::vector<uint32_t> p(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p[y * kWidth + x] = Picture(x, scrolled ? (y + k) % kHeight : y);
        if (!scrolled) {
            const int sx = 20 + 4 * k, sy = 100 + (k % 30) * 2;
            for (int y = sy; y < sy + 32; ++y)
                for (int x = sx; x < sx + 32; ++x) p[y * kWidth + x] = PaletteColour(7);
        }
        f.frames.push_back(std::move(p));
    }
    return f;
}

bool WriteAnim(const std::string& path, bool scrolled) {
    const animtool::IndexedFrames indexed = animtool::Quantise(Frames(scrolled), 8);
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!animtool::EncodeAnim(indexed, {}, &bytes, &problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The player and the anim files (only those asked for are made: making
// them is slow under callgrind).
struct Anims {
    BenchPlayer player;
    std::string few, all;
    bool Open(bool withFew, bool withAll) {
        if (!player.Open(kWidth, kHeight)) return false;
        few = player.Path("few.anim");
        all = player.Path("all.anim");
        return (!withFew || WriteAnim(few, false)) && (!withAll || WriteAnim(all, true));
    }
};

// Opens the file and decodes frame 0; false when that fails.
bool DecodeFirst(const std::string& path) {
    AnimDecoderHandle d;
    return OpenAnimDecoder(path.c_str(), &d) == kOk && DecodeAnimFrame(d.get(), 0) != nullptr;
}

// Walks the delta frames: Next() decodes the next one, starting over at
// frame 1 after the last (Rewind() does that step, outside what is
// measured).
struct DeltaWalk {
    AnimDecoderHandle d;
    int next = 1;
    bool Open(const std::string& path) { return OpenAnimDecoder(path.c_str(), &d) == kOk && d->frameCount == kFrames; }
    bool AtEnd() const { return next == kFrames; }
    bool Rewind() {
        next = 1;
        return DecodeAnimFrame(d.get(), 0) != nullptr;
    }
    bool Next() { return DecodeAnimFrame(d.get(), next++) != nullptr; }
};

int Count(const std::string& what, int n) {
    Anims a;
    if (!a.Open(what != "all", what == "all")) return 1;
    bool ok = true;
    if (what == "first") {
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < n && ok; ++i) ok = DecodeFirst(a.few);
        CALLGRIND_TOGGLE_COLLECT;
    } else {
        DeltaWalk w;
        ok = w.Open(what == "all" ? a.all : a.few);
        for (int i = 0; i < n && ok; ++i) {
            if (w.AtEnd()) ok = w.Rewind();
            CALLGRIND_TOGGLE_COLLECT;
            ok = ok && w.Next();
            CALLGRIND_TOGGLE_COLLECT;
        }
    }
    std::printf("%s: %d decodes (%s)\n", what.c_str(), n, ok ? "ok" : "failed");
    a.player.Close();
    return ok ? 0 : 1;
}

Anims* g_anims = nullptr;

void BM_FirstFrame(benchmark::State& state) {
    for (auto _ : state)
        if (!DecodeFirst(g_anims->few)) return state.SkipWithError("first frame failed");
}

void BM_DeltaFrame(benchmark::State& state, bool all) {
    DeltaWalk w;
    if (!w.Open(all ? g_anims->all : g_anims->few)) return state.SkipWithError("open failed");
    for (auto _ : state) {
        if (w.AtEnd()) {
            state.PauseTiming();
            const bool ok = w.Rewind();
            state.ResumeTiming();
            if (!ok) return state.SkipWithError("rewind failed");
        }
        if (!w.Next()) return state.SkipWithError("delta failed");
    }
}

int Time(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Anims a;
    if (!a.Open(true, true)) return 1;
    g_anims = &a;
    benchmark::RegisterBenchmark("Anim640x480x8/first-frame-ilbm", BM_FirstFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Anim640x480x8/delta-few-changes", BM_DeltaFrame, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Anim640x480x8/delta-every-column", BM_DeltaFrame, true)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    a.player.Close();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "count") == 0) return Count(argv[2], std::atoi(argv[3]));
    if (argc >= 2 && std::strcmp(argv[1], "time") == 0) return Time(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: anim_bench count first|few|all N | anim_bench time [benchmark flags]\n");
    return 2;
}
