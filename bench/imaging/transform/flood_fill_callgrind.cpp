// Flood fill of a W x H area for counting machine instructions under
// callgrind: only the fill itself is collected (run with
// --collect-atstart=no). Usage: flood_fill_callgrind W H [plain|maze]
//   plain: one open area; maze: a corridor winding through every row.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imaging/transform/flood_fill.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s W H [plain|maze]\n", argv[0]);
        return 2;
    }
    const int32_t w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    const bool maze = argc > 3 && std::strcmp(argv[3], "maze") == 0;
    kal::Bitmap* b = kal::AllocBitmap(w, h);
    if (!b) return 1;
    int64_t area = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool wall = maze && (y % 2) && ((y / 2) % 2 ? x != 0 : x != w - 1);
            kal::BitmapRow(*b, y)[x] = wall ? 0x000000 : 0xFFFFFF;
            area += !wall;
        }
    CALLGRIND_TOGGLE_COLLECT;
    const kal::ErrorCode err = kal::FloodFillBitmap(b, 0, 0, 0x000000, 0x0000FF);
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("filled %lld pixels, result %d\n", static_cast<long long>(area), err);
    kal::FreeBitmap(b);
    return err == 0 ? 0 : 1;
}
