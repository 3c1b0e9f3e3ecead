// One scaling of a W x H picture to W2 x H2 for counting machine
// instructions under callgrind (run with --collect-atstart=no): ScaleBitmap
// or, for comparison, the pixel library's scaling of the same picture into
// the same destination.
// Usage: scale_callgrind W H W2 H2 nearest|smooth ours|peer
#include <pixman.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_pictures.h"
#include "imaging/transform/scale.h"

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s W H W2 H2 nearest|smooth ours|peer\n", argv[0]);
        return 2;
    }
    const int32_t sw = std::atoi(argv[1]), sh = std::atoi(argv[2]), dw = std::atoi(argv[3]), dh = std::atoi(argv[4]);
    const bool smooth = std::strcmp(argv[5], "smooth") == 0, peer = std::strcmp(argv[6], "peer") == 0;
    kal::Bitmap* src = kal::bench::GradientPicture(sw, sh);
    kal::Bitmap* dst = kal::AllocBitmap(dw, dh);
    if (!src || !dst) return 1;
    if (peer) {
        pixman_image_t* in = pixman_image_create_bits(PIXMAN_x8r8g8b8, sw, sh, reinterpret_cast<uint32_t*>(src->pixels),
                                                      src->bytesPerRow);
        pixman_image_t* out = pixman_image_create_bits(PIXMAN_x8r8g8b8, dw, dh, reinterpret_cast<uint32_t*>(dst->pixels),
                                                       dst->bytesPerRow);
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(sw) / dw),
                                    pixman_double_to_fixed(static_cast<double>(sh) / dh));
        pixman_image_set_transform(in, &t);
        pixman_image_set_filter(in, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(in, PIXMAN_REPEAT_PAD);
        CALLGRIND_TOGGLE_COLLECT;
        pixman_image_composite32(PIXMAN_OP_SRC, in, nullptr, out, 0, 0, 0, 0, 0, 0, dw, dh);
        CALLGRIND_TOGGLE_COLLECT;
        pixman_image_unref(in);
        pixman_image_unref(out);
    } else {
        // A first call makes the kept tables, as in a running player.
        kal::ScaleBitmap(src, nullptr, nullptr, 0, 0, dst, sw, sh, dw, dh, smooth, nullptr);
        CALLGRIND_TOGGLE_COLLECT;
        kal::ScaleBitmap(src, nullptr, nullptr, 0, 0, dst, sw, sh, dw, dh, smooth, nullptr);
        CALLGRIND_TOGGLE_COLLECT;
    }
    std::printf("pixels %lld\n", static_cast<long long>(dw) * dh);
    kal::FreeBitmap(src);
    kal::FreeBitmap(dst);
    return 0;
}
