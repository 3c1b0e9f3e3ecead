// Tiles: PUZZLE (square tiles in random order), DIAGONAL (a staircase of
// tiles from the top-left corner) and SPIRAL (a band travelling clockwise
// along the rings of a 7 x 6 grid of cells).
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

// The next tile of PUZZLE: a random one, or when that one is done the first
// free one from the start or from the end, the two directions taking turns.
class TileOrder {
public:
    explicit TileOrder(std::vector<bool>& done) : done_(done) {}
    int32_t Next() {
        const int32_t count = static_cast<int32_t>(done_.size());
        int32_t i = std::rand() % count;
        if (done_[i]) {
            i = fromStart_ ? FirstFree(0, count, 1) : FirstFree(count - 1, -1, -1);
            fromStart_ = !fromStart_;
        }
        done_[i] = true;
        return i;
    }

private:
    int32_t FirstFree(int32_t from, int32_t end, int32_t dir) const {
        for (int32_t i = from; i != end; i += dir)
            if (!done_[i]) return i;
        return from;
    }
    std::vector<bool>& done_;
    bool fromStart_ = true;
};

// One straight run of SPIRAL's path: the band covers [across0, across1)
// across it and travels `length` pixels from `start` along x or y, forwards
// or backwards.
struct Run {
    bool alongX;
    int32_t across0, across1;
    int32_t start, length;
    bool forward;
};

// Clockwise around the three rings of 7 x 6 cells (cw x rh): down the
// right column, left along the bottom row, up the left column, right along
// the top row; each run covers the cells the ones before left.
std::vector<Run> SpiralPath(int32_t cw, int32_t rh) {
    std::vector<Run> path;
    for (int32_t i = 0; i < 3; ++i) {
        path.push_back({false, (6 - i) * cw, (7 - i) * cw, i * rh, (6 - 2 * i) * rh, true});
        path.push_back({true, (5 - i) * rh, (6 - i) * rh, (6 - i) * cw, (6 - 2 * i) * cw, false});
        path.push_back({false, i * cw, (i + 1) * cw, (5 - i) * rh, (5 - 2 * i) * rh, false});
        path.push_back({true, i * rh, (i + 1) * rh, (i + 1) * cw, (5 - 2 * i) * cw, true});
    }
    return path;
}

// The part [from, to) of the path, drawn run by run.
void DrawPath(FxFrame& f, const std::vector<Run>& path, int32_t from, int32_t to) {
    int32_t offset = 0;
    for (const Run& run : path) {
        const int32_t a = std::max(from - offset, 0), b = std::min(to - offset, run.length);
        if (a < b) {
            if (run.forward) NewBand(f, run.alongX, run.start + a, run.start + b, run.across0, run.across1);
            else NewBand(f, run.alongX, run.start - b, run.start - a, run.across0, run.across1);
        }
        offset += run.length;
    }
}

}  // namespace

ErrorCode RunPuzzle(TransitionRequest& r) {
    const int32_t tile = std::max(5, EffectStep(r.speed, r.width, 20, 10, 30));
    const int32_t cols = r.width / tile + 1, rows = r.height / tile + 1, count = cols * rows;
    std::vector<bool> done;
    try {
        done.assign(static_cast<size_t>(count), false);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    TileOrder order(done);
    // One frame per tile and one more after the last.
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (k >= count) return true;
        const int32_t i = order.Next();
        NewRect(f, Rect{i % cols * tile, i / cols * tile, tile, tile});
        return false;
    });
}

ErrorCode RunDiagonal(TransitionRequest& r) {
    int32_t tile = EffectStep(r.speed, r.width, 60, 20, 130);
    if (tile > r.width) tile = std::max(1, r.width / 2);
    const int32_t rows = r.height / tile + 1, end = r.width + r.height;
    // Frame k draws the tiles whose row and column add up to k.
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        for (int32_t row = 0; row < std::min(k + 1, rows); ++row)
            NewRect(f, Rect{(k - row) * tile, row * tile, tile, tile});
        return (k + 1) * tile > end;
    });
}

ErrorCode RunSpiral(TransitionRequest& r) {
    const int32_t step = FixedStep(r.speed, FixedSteps{10, 15, 5, 1, 30});
    const std::vector<Run> path = SpiralPath(r.width / 7 + 1, r.height / 6 + 1);
    int32_t total = 0;
    for (const Run& run : path) total += run.length;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t head = std::min((k + 1) * step, total);
        DrawPath(f, path, k * step, head);
        return head >= total;
    });
}

}  // namespace kal::fx
