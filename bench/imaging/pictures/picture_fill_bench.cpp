// Gradient and texture fills of a 640 x 480 picture, and drawing a brush
// through DrawBrush, against the plain fill and copy of the same area.
#include <benchmark/benchmark.h>

#include "imaging/bgpic_fill.h"
#include "imaging/blit.h"
#include "imaging/draw_brush.h"

namespace {

using namespace kal;

constexpr int32_t kW = 640, kH = 480;

// Each benchmark makes its own set, so none sees pixels drawn by another. The source and tile get
// one flat colour each; the destination is left for the benchmark to fill.
struct Pictures {
    Bitmap* dst = AllocBitmap(kW, kH);
    Bitmap* src = AllocBitmap(kW, kH);
    Bitmap* tile = AllocBitmap(32, 32);
    Pictures() {
        FillRect(src, 0, 0, kW, kH, 0x336699);
        FillRect(tile, 0, 0, 32, 32, 0xA04828);
    }
    ~Pictures() {
        FreeBitmap(dst);
        FreeBitmap(src);
        FreeBitmap(tile);
    }
};

void BM_FillRect(benchmark::State& state) {
    Pictures p;
    for (auto _ : state) {
        FillRect(p.dst, 0, 0, kW, kH, 0x123456);
        benchmark::DoNotOptimize(p.dst->pixels);
    }
    // Counts pixels, 640 * 480 = 307200 per iteration, so the rates of the fills and copies here
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_FillRect);

void BM_DrawGradient(benchmark::State& state) {
    Pictures p;
    // The angle comes from the registered argument: 0 and 45 are run as separate cases.
    const int32_t angle = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        DrawGradient(p.dst, 0, 0, kW, kH, 0x000040, 0xFFC080, angle);
        benchmark::DoNotOptimize(p.dst->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_DrawGradient)->Arg(0)->Arg(45);

void BM_DrawTexture(benchmark::State& state) {
    Pictures p;
    for (auto _ : state) {
        // The 32 x 32 tile fits exactly 20 times across and 15 times down, so no tile is cut at an
        // edge.
        DrawTexture(p.dst, 0, 0, kW, kH, p.tile);
        benchmark::DoNotOptimize(p.dst->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_DrawTexture);

void BM_BltBitMap(benchmark::State& state) {
    Pictures p;
    for (auto _ : state) {
        BltBitMap(p.src, 0, 0, p.dst, 0, 0, kW, kH);
        benchmark::DoNotOptimize(p.dst->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_BltBitMap);

void BM_DrawBrush(benchmark::State& state) {
    Pictures p;
    for (auto _ : state) {
        // The three size pairs are equal and match the area copied in BM_BltBitMap, so the
        // difference between the two times is what going through DrawBrush costs.
        DrawBrush(p.src, 0, 0, p.dst, 0, 0, kW, kH, kW, kH, kW, kH, kDrawNoClipRegion | kDrawDirect, nullptr, nullptr);
        benchmark::DoNotOptimize(p.dst->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_DrawBrush);

}  // namespace
