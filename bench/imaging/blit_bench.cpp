// Plain, masked and alpha-blended copies of a 1920x1080 picture, against
// pixman's equivalent composite operations and memcpy.
//
//   ours: BltBitMap / BltMask / BltAlphaBitmap / BltBlend
//   pixman: SRC x8r8g8b8; OVER x8r8g8b8 through an a1 mask; OVER through an
//   a8 mask; OVER through a solid a8 mask
//
// These are memory-bound; on a shared machine compare them interleaved:
//   imaging_bench --benchmark_filter='Copy|Level' --benchmark_repetitions=12
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//   (one command line)
// Load costs are steadier as instruction counts: bench/imaging/callgrind-load.sh.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/blit.h"

namespace {

using namespace kal;

constexpr int W = 1920, H = 1080;

// One set of inputs shared by the benchmarks below. They write into the same dst, so each starts
// from the pixels the previous one left there.
struct Pictures {
    Bitmap* src = AllocBitmap(W, H);
    Bitmap* dst = AllocBitmap(W, H);
    Mask* mask = AllocMask(W, H, true);
    AlphaChannel* randomAlpha = AllocAlphaChannel(W, H, false);
    AlphaChannel* shapeAlpha = AllocAlphaChannel(W, H, false);
    std::vector<uint32_t> a1;  // pixman a1 mask: 32-bit words, one bit per pixel
    Pictures() {
        // A fixed seed gives the same pixels, alpha values and mask holes on each run.
        std::mt19937 rng(42);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Keeps the top byte zero, leaving 24 bits of colour.
                BitmapRow(*src, y)[x] = rng() & 0xFFFFFF;
                BitmapRow(*dst, y)[x] = rng() & 0xFFFFFF;
                // Alpha rows follow each other without padding, which is why the pixman wrapper
                // further down can use W as its stride.
                randomAlpha->data[y * W + x] = static_cast<uint8_t>(rng());
                // A large soft-edged disc: mostly 0 or 255, blended at the rim.
                const double dx = x - W / 2.0, dy = y - H / 2.0, r = std::sqrt(dx * dx + dy * dy);
                // Falls from 1 to 0 over the 8 pixels between radius 492 and 500. At radius 496 it
                // is 0.5, stored as alpha 127; farther in the alpha is 255, farther out 0.
                const double t = (500.0 - r) / 8.0;
                shapeAlpha->data[y * W + x] = static_cast<uint8_t>(t <= 0 ? 0 : t >= 1 ? 255 : t * 255);
                // Mask: a disc too, with scattered holes.
                SetMaskBit(*mask, x, y, r < 500 && (rng() % 16) != 0);
            }
        // Rounds up to whole 32-bit words, 60 for a width of 1920. The lowest bit is the leftmost
        // pixel, as pixman expects on little-endian machines: pixel 37 is bit 5 of word 1. The
        // words start at zero, so only set bits need writing.
        const int words = (W + 31) / 32;
        a1.assign(static_cast<size_t>(words) * H, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (MaskBit(*mask, x, y)) a1[y * words + x / 32] |= 1u << (x % 32);
    }
};

// Builds the pictures on the first call and hands out the same ones afterwards.
Pictures& P() {
    static Pictures p;
    return p;
}

// Lays a pixman image over the bitmap's own memory without copying. Unreferencing the image later
// leaves the pixels alone, as they still belong to the bitmap. In this format pixman ignores the
// top byte and takes each pixel as opaque.
pixman_image_t* Wrap(Bitmap* b) {
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, reinterpret_cast<uint32_t*>(b->pixels), b->bytesPerRow);
}

// Widening the iteration count first keeps the product in 64 bits; one iteration counts as 8294400
// bytes.
void SetBytes(benchmark::State& s) { s.SetBytesProcessed(int64_t(s.iterations()) * W * H * 4); }

void BM_PlainCopy_Ours(benchmark::State& s) {
    for (auto _ : s) {
        BltBitMap(P().src, 0, 0, P().dst, 0, 0, W, H);
        // Makes the compiler assume the memory is read here, so the copy cannot be optimised away.
        benchmark::ClobberMemory();
    }
    SetBytes(s);
}
void BM_PlainCopy_Memcpy(benchmark::State& s) {
    for (auto _ : s) {
        // A single call covers the picture only because rows are taken to be exactly W * 4 = 7680
        // bytes apart, with no padding.
        std::memcpy(P().dst->pixels, P().src->pixels, size_t{W} * H * 4);
        benchmark::ClobberMemory();
    }
    SetBytes(s);
}
void BM_PlainCopy_Pixman(benchmark::State& s) {
    pixman_image_t *src = Wrap(P().src), *dst = Wrap(P().dst);
    for (auto _ : s) {
        // The six zeros are the source, mask and destination origins. Wrapping is done before the
        // loop, so only the composite is timed.
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src), pixman_image_unref(dst);
    SetBytes(s);
}

void BM_MaskedCopy_Ours(benchmark::State& s) {
    for (auto _ : s) {
        BltMask(P().src, 0, 0, P().dst, 0, 0, W, H, P().mask);
        benchmark::ClobberMemory();
    }
    SetBytes(s);
}
void BM_MaskedCopy_Pixman(benchmark::State& s) {
    pixman_image_t *src = Wrap(P().src), *dst = Wrap(P().dst);
    // The stride is in bytes: 60 words of 4 bytes make 240.
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a1, W, H, P().a1.data(), ((W + 31) / 32) * 4);
    for (auto _ : s) {
        // With an opaque source and a one-bit mask, OVER replaces the pixel where the bit is set
        // and keeps the destination elsewhere, which is a masked copy.
        pixman_image_composite32(PIXMAN_OP_OVER, src, m, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src), pixman_image_unref(dst), pixman_image_unref(m);
    SetBytes(s);
}

// range(0): 0 = random alpha, 1 = a soft-edged shape
AlphaChannel* AlphaFor(const benchmark::State& s) { return s.range(0) ? P().shapeAlpha : P().randomAlpha; }

void BM_AlphaCopy_Ours(benchmark::State& s) {
    AlphaChannel* a = AlphaFor(s);
    for (auto _ : s) {
        BltAlphaBitmap(P().src, 0, 0, P().dst, 0, 0, W, H, a);
        benchmark::ClobberMemory();
    }
    SetBytes(s);
}
void BM_AlphaCopy_Pixman(benchmark::State& s) {
    pixman_image_t *src = Wrap(P().src), *dst = Wrap(P().dst);
    // The cast is needed because pixman takes 32-bit pointers for any format. Its stride must be a
    // multiple of 4 bytes, which 1920 is.
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, W, H, reinterpret_cast<uint32_t*>(AlphaFor(s)->data), W);
    for (auto _ : s) {
        // The mask scales the opaque source, so alpha a gives (src * a + dst * (255 - a)) / 255
        // per channel, up to rounding.
        pixman_image_composite32(PIXMAN_OP_OVER, src, m, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src), pixman_image_unref(dst), pixman_image_unref(m);
    SetBytes(s);
}

void BM_LevelBlend_Ours(benchmark::State& s) {
    for (auto _ : s) {
        BltBlend(P().src, 0, 0, P().dst, 0, 0, W, H, 100, nullptr, nullptr, 0, 0);
        benchmark::ClobberMemory();
    }
    SetBytes(s);
}
void BM_LevelBlend_Pixman(benchmark::State& s) {
    pixman_image_t *src = Wrap(P().src), *dst = Wrap(P().dst);
    // Pixman colours have 16 bits per channel; multiplying by 257 repeats the byte, so 100 (0x64)
    // becomes 0x6464. Only the alpha of this mask is used, weighting the source by 100/255.
    pixman_color_t c = {0, 0, 0, static_cast<uint16_t>(100 * 257)};
    pixman_image_t* m = pixman_image_create_solid_fill(&c);
    for (auto _ : s) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, m, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src), pixman_image_unref(dst), pixman_image_unref(m);
    SetBytes(s);
}

BENCHMARK(BM_PlainCopy_Ours);
BENCHMARK(BM_PlainCopy_Memcpy);
BENCHMARK(BM_PlainCopy_Pixman);
BENCHMARK(BM_MaskedCopy_Ours);
BENCHMARK(BM_MaskedCopy_Pixman);
// Runs once with the random alpha and once with the disc, where most of the work is fully opaque
// or fully transparent pixels.
BENCHMARK(BM_AlphaCopy_Ours)->Arg(0)->Arg(1);
BENCHMARK(BM_AlphaCopy_Pixman)->Arg(0)->Arg(1);
BENCHMARK(BM_LevelBlend_Ours);
BENCHMARK(BM_LevelBlend_Pixman);

}  // namespace
