// Rotation of a 1920 x 1080 picture by 30 degrees (new records each call,
// as RotateBrush makes them). Items are result pixels.
#include <benchmark/benchmark.h>

#include <numbers>

#include "bench_pictures.h"
#include "imaging/transform/rotate.h"

namespace kal {
namespace {

void Rotate30(benchmark::State& state, bool smooth) {
    Bitmap* src = bench::GradientPicture(1920, 1080);
    int64_t pixels = 0;
    for (auto _ : state) {
        ScaledPicture made;
        RotateBitmap(src, nullptr, nullptr, 30 * std::numbers::pi / 180.0, 1, smooth, &made);
        benchmark::DoNotOptimize(made.bitmap->pixels);
        pixels += static_cast<int64_t>(made.bitmap->width) * made.bitmap->height;
    }
    state.SetItemsProcessed(pixels);
    FreeBitmap(src);
}

BENCHMARK_CAPTURE(Rotate30, nearest, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rotate30, smooth, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kal
