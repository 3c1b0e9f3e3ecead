// ScaleBitmap of a 1920 x 1080 picture to 1280 x 720 and back, nearest and
// interpolated, beside the pixel library's nearest and bilinear scaling of
// the same pictures into the same destinations. Items are destination
// pixels; compare the rates of each pair measured in the same run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include "bench_pictures.h"
#include "imaging/transform/scale.h"

namespace kal {
namespace {

// Source width and height come first, then the destination's, so kDown and kUp are each other's
// mirror.
struct Sizes {
    int32_t sw, sh, dw, dh;
};
constexpr Sizes kDown{1920, 1080, 1280, 720}, kUp{1280, 720, 1920, 1080};

void Ours(benchmark::State& state, Sizes s, bool smooth) {
    Bitmap* src = bench::GradientPicture(s.sw, s.sh);
    Bitmap* dst = AllocBitmap(s.dw, s.dh);
    for (auto _ : state) {
        // The caller's destination goes in and the last argument is null; OursNewRecords does the
        // reverse. Both bitmaps are made before the loop, so their allocation isn't timed.
        ScaleBitmap(src, nullptr, nullptr, 0, 0, dst, s.sw, s.sh, s.dw, s.dh, smooth, nullptr);
        benchmark::DoNotOptimize(dst->pixels);
        // DoNotOptimize keeps only the pointer alive; this makes the compiler treat the pixels
        // written through it as read.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
    FreeBitmap(src);
    FreeBitmap(dst);
}

void Peer(benchmark::State& state, Sizes s, bool smooth) {
    Bitmap* src = bench::GradientPicture(s.sw, s.sh);
    Bitmap* dst = AllocBitmap(s.dw, s.dh);
    // Both images wrap the bitmaps' own memory without copying it, so the bitmaps must outlive
    // them. The format matches GradientPicture's r << 16 | g << 8 | bl, with the top byte ignored.
    pixman_image_t* in = pixman_image_create_bits(PIXMAN_x8r8g8b8, s.sw, s.sh,
                                                  reinterpret_cast<uint32_t*>(src->pixels), src->bytesPerRow);
    pixman_image_t* out = pixman_image_create_bits(PIXMAN_x8r8g8b8, s.dw, s.dh,
                                                   reinterpret_cast<uint32_t*>(dst->pixels), dst->bytesPerRow);
    pixman_transform_t t;
    // Pixman's transform maps destination to source, so the factor is source over destination:
    // 1920 / 1280 = 1.5 for kDown, and about 0.667 for kUp, rounded to 16.16 fixed point.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(s.sw) / s.dw),
                                pixman_double_to_fixed(static_cast<double>(s.sh) / s.dh));
    pixman_image_set_transform(in, &t);
    pixman_image_set_filter(in, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Bilinear samples at the border reach outside the source: for kUp the first pixel's centre
    // lies at 0.5 * 0.667 = 0.33, left of the first source centre at 0.5. Padding repeats the edge
    // pixel there instead of blending in transparent black.
    pixman_image_set_repeat(in, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, in, nullptr, out, 0, 0, 0, 0, 0, 0, s.dw, s.dh);
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
    pixman_image_unref(in);
    pixman_image_unref(out);
    FreeBitmap(src);
    FreeBitmap(dst);
}

// New records every call, as ScaleBrush makes them.
void OursNewRecords(benchmark::State& state, Sizes s, bool smooth) {
    Bitmap* src = bench::GradientPicture(s.sw, s.sh);
    for (auto _ : state) {
        // Declared inside the loop so that each pass starts with an empty record; its destruction
        // is timed too.
        ScaledPicture made;
        ScaleBitmap(src, nullptr, nullptr, 0, 0, nullptr, s.sw, s.sh, s.dw, s.dh, smooth, &made);
        benchmark::DoNotOptimize(made.bitmap->pixels);
    }
    state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
    FreeBitmap(src);
}

BENCHMARK_CAPTURE(Ours, nearest_down, kDown, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, nearest_down, kDown, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, nearest_up, kUp, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, nearest_up, kUp, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, smooth_down, kDown, true)->Unit(benchmark::kMillisecond);
// Pairs with Ours/smooth_down, since smooth = true selects the bilinear filter here.
BENCHMARK_CAPTURE(Peer, bilinear_down, kDown, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, smooth_up, kUp, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peer, bilinear_up, kUp, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursNewRecords, nearest_down, kDown, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursNewRecords, smooth_up, kUp, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kal
