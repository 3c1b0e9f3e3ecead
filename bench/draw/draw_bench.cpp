// Shapes into a selected 1920 x 1080 brush through the commands as a
// script calls them (the machine's native calls, the libraries open, the
// drawing target hooks installed), against the same OpenCV routines
// (ellipse-to-polygon conversion, filled polygons, plain and anti-aliased)
// called directly on a 1920 x 1080 32-bit buffer. Compare the times of each
// pair from one run: draw_report.sh prints the ratios.
//
// Box on the rectangle fast path filling the whole brush, against filling
// the same words with std::fill_n and the same bytes with memset.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "commands/library_list.h"
#include "pictures/brush_registry.h"
#include "runtime/attributes.h"
#include "runtime/release_stages.h"
#include "vm/api.h"

namespace kal {
// Each extern is required: a const object at namespace scope is otherwise local to its file, and
// Player needs the descriptors defined elsewhere in order to call their open functions.
extern const LibraryDescriptor kBrushLibrary;
extern const LibraryDescriptor kBGPicLibrary;
extern const LibraryDescriptor kDrawLibrary;
extern const LibraryDescriptor kGraphicsLibrary;
}  // namespace kal

namespace {

using namespace kal;

constexpr int kW = 1920, kH = 1080;
constexpr int kFillNone = 0, kFillColour = 1, kNormal = 1, kAntiAlias = 16;

// A player state with brush 1 (1920 x 1080) selected.
class Player {
public:
    // Sets the quiet attribute before the libraries open, then creates brush 1 before selecting
    // it, so that later drawing commands land in its bitmap. This runs outside the timed loops.
    Player() {
        L_ = OpenState();
        SetAttributes(L_, {{kAttrQuiet, 1}});
        kBrushLibrary.open(L_, kBrushLibrary);
        kBGPicLibrary.open(L_, kBGPicLibrary);
        kDrawLibrary.open(L_, kDrawLibrary);
        kGraphicsLibrary.open(L_, kGraphicsLibrary);
        // Drops whatever the four open calls left on the stack, so the first command starts from
        // an empty one.
        SetTop(L_, 0);
        Call("createbrush", {1, kW, kH, 0});
        Call("selectbrush", {1});
    }
    // Undoes the constructor while the script state is still alive: the selection ends first, then
    // the release stages run, and the state closes last because endselect is itself a call through
    // it.
    ~Player() {
        Call("endselect", {});
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        CloseState(L_);
    }
    // Looks the command up by name, pushes the arguments in order above it and asks for no
    // results, so the stack is as high afterwards as before. The lookup by name is part of the
    // measured time.
    void Call(const char* command, std::initializer_list<double> args) {
        GetGlobal(L_, command);
        if (TypeAt(L_, -1) == kTypeNil) std::fprintf(stderr, "no command %s\n", command);
        for (double a : args) PushNumber(L_, a);
        CallFunction(L_, static_cast<int>(args.size()), 0);
    }
    // Polygon(x, y, points, count, colour): the table is made once.
    void MakePoints(const std::vector<cv::Point>& pts) {
        // Stores the points as one flat table counted from 0, x at 2i and y at 2i + 1, so point 3
        // fills indices 6 and 7. The table becomes a global, which keeps it reachable between
        // calls of Polygon.
        PushNewTable(L_);
        for (size_t i = 0; i < pts.size(); ++i) {
            PushNumber(L_, pts[i].x);
            // Index -2 is the table, which sits just below the number pushed on the line before;
            // the store pops that number, leaving the table on top again.
            RawSetIndex(L_, -2, static_cast<int>(2 * i));
            PushNumber(L_, pts[i].y);
            RawSetIndex(L_, -2, static_cast<int>(2 * i + 1));
        }
        SetGlobal(L_, "benchpoints");
        count_ = static_cast<int>(pts.size());
    }
    // Passes five arguments and fetches the ready-made table from its global, so a timed call does
    // not pay for building it. MakePoints must have run first, since it also sets count_.
    void Polygon(double x, double y, double colour) {
        GetGlobal(L_, "polygon");
        PushNumber(L_, x);
        PushNumber(L_, y);
        GetGlobal(L_, "benchpoints");
        PushNumber(L_, count_);
        PushNumber(L_, colour);
        CallFunction(L_, 5, 0);
    }
    // Finds brush 1 again on each call instead of keeping a pointer, so this lookup is a small
    // part of each timed iteration.
    uint8_t* Pixels() { return FindBrush(1)->bitmap->pixels; }

private:
    ScriptState* L_ = nullptr;
    int count_ = 0;
};

// Called once before the timed loop, so the style commands are not measured. The normal form style
// is set in both cases; anti-aliasing follows as a second call.
void Style(Player& p, bool antiAlias) {
    p.Call("setfillstyle", {kFillColour});
    p.Call("setformstyle", {kNormal});
    if (antiAlias) p.Call("setformstyle", {kAntiAlias});
}

// Degrees between neighbouring vertices when an ellipse becomes a polygon: larger radii get finer
// steps. Radius 8 gives 30, hence 12 sides; 64 and 512 give 5, hence 72 sides.
int Step(int r) { return r <= 2 ? 90 : r <= 9 ? 30 : r <= 14 ? 18 : 5; }

// A star of 24 points around the brush's centre.
std::vector<cv::Point> Star(int r) {
    std::vector<cv::Point> pts;
    for (int i = 0; i < 24; ++i) {
        // Points are 15 degrees apart, and odd ones lie at half the radius. They are centred on
        // (r, r), so callers must shift them: for r = 8 the first two are (16, 8) and (12, 9).
        const double a = i * M_PI / 12, d = i % 2 ? r / 2.0 : r;
        pts.emplace_back(static_cast<int>(std::lround(r + d * std::cos(a))), static_cast<int>(std::lround(r + d * std::sin(a))));
    }
    return pts;
}

void BM_CircleCommand(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    const bool aa = state.range(1) != 0;
    Player p;
    Style(p, aa);
    for (auto _ : state) {
        // The position is the centre minus the radius, the corner of the circle's bounding box:
        // radius 8 gives (952, 532). The largest radius, 512, starts at y = 28 and still fits the
        // height of 1080.
        p.Call("circle", {static_cast<double>(kW / 2 - r), static_cast<double>(kH / 2 - r), static_cast<double>(r), 0xFF8040});
        // Together with ClobberMemory this makes the compiler treat the pixels as read after each
        // iteration, so the writes cannot be dropped.
        benchmark::DoNotOptimize(p.Pixels());
        benchmark::ClobberMemory();
    }
}

void BM_EllipseCommand(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    const bool aa = state.range(1) != 0;
    Player p;
    Style(p, aa);
    for (auto _ : state) {
        // The vertical radius is half the horizontal one, and the corner follows from it: r = 8
        // gives (952, 536) with radii 8 and 4.
        p.Call("ellipse", {static_cast<double>(kW / 2 - r), static_cast<double>(kH / 2 - r / 2), static_cast<double>(r),
                           static_cast<double>(r / 2), 0x40FF80});
        benchmark::DoNotOptimize(p.Pixels());
        benchmark::ClobberMemory();
    }
}

void BM_PolygonCommand(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    const bool aa = state.range(1) != 0;
    Player p;
    Style(p, aa);
    // Built before the loop, so filling the table stays out of the timing.
    p.MakePoints(Star(r));
    for (auto _ : state) {
        p.Polygon(kW / 2 - r, kH / 2 - r, 0x4080FF);
        benchmark::DoNotOptimize(p.Pixels());
        benchmark::ClobberMemory();
    }
}

// The bare calls on a 1920 x 1080 buffer of 32-bit pixels.
struct Buffer {
    // Must be declared before m: members are initialised in order, and m is only a header over
    // this vector's memory. Copying a Buffer would leave the copy's m pointing at the original's
    // pixels.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kW) * kH);
    cv::Mat m{kH, kW, CV_8UC4, pixels.data()};
};

// Shared body of the three direct OpenCV benchmarks. For a star only rx counts; otherwise rx and
// ry are the radii. The polygon is made anew inside the loop, so conversion or shifting is timed
// along with the fill.
void Peer(benchmark::State& state, int rx, int ry, bool star) {
    const bool aa = state.range(1) != 0;
    Buffer b;
    // Channels are given in memory order, so on a little-endian machine the pixel reads as
    // 0x00FF8040, the colour the circle command is given.
    const cv::Scalar colour(0x40, 0x80, 0xFF, 0);
    const int type = aa ? cv::LINE_AA : cv::LINE_8;
    const std::vector<cv::Point> starPts = Star(rx);
    for (auto _ : state) {
        std::vector<std::vector<cv::Point>> polys(1);
        if (star) {
            // Moves the star from its own box to the middle of the buffer: for rx = 8 the point
            // (16, 8) lands on (968, 540).
            for (const cv::Point& q : starPts) polys[0].emplace_back(q.x + kW / 2 - rx, q.y + kH / 2 - rx);
        } else {
            cv::ellipse2Poly(cv::Point(kW / 2, kH / 2), cv::Size(rx, ry), 0, 0, 360, Step(std::max(rx, ry)), polys[0]);
        }
        cv::fillPoly(b.m, polys, colour, type);
        benchmark::DoNotOptimize(b.pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_CirclePeer(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Peer(state, r, r, false);
}
void BM_EllipsePeer(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Peer(state, r, r / 2, false);
}
void BM_PolygonPeer(benchmark::State& state) { Peer(state, static_cast<int>(state.range(0)), 0, true); }

// Registers six runs, three radii without and three with anti-aliasing. The order inside Args
// matters: the benchmarks read the radius from range(0) and the flag from range(1).
void Sizes(benchmark::internal::Benchmark* b) {
    for (int aa : {0, 1})
        for (int r : {8, 64, 512}) b->Args({r, aa});
    b->ArgNames({"r", "aa"});
}

BENCHMARK(BM_CircleCommand)->Apply(Sizes);
BENCHMARK(BM_CirclePeer)->Apply(Sizes);
BENCHMARK(BM_EllipseCommand)->Apply(Sizes);
BENCHMARK(BM_EllipsePeer)->Apply(Sizes);
BENCHMARK(BM_PolygonCommand)->Apply(Sizes);
BENCHMARK(BM_PolygonPeer)->Apply(Sizes);

void BM_BoxCommandFill(benchmark::State& state) {
    Player p;
    Style(p, false);
    for (auto _ : state) {
        p.Call("box", {0, 0, kW, kH, 0x336699});
        benchmark::DoNotOptimize(p.Pixels());
        benchmark::ClobberMemory();
    }
    // One iteration writes 1920 * 1080 * 4 = 8294400 bytes. The 64-bit iteration count comes
    // first, so the whole product is computed in 64 bits.
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_BoxCommandFill);

void BM_WordFill(benchmark::State& state) {
    Buffer b;
    for (auto _ : state) {
        std::fill_n(b.pixels.data(), b.pixels.size(), 0x336699u);
        benchmark::DoNotOptimize(b.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_WordFill);

void BM_Memset(benchmark::State& state) {
    Buffer b;
    for (auto _ : state) {
        // The vector's size counts words, hence the factor 4. The words become 0x33333333, not the
        // box colour, since memset can only repeat one byte; the amount written is the same.
        std::memset(b.pixels.data(), 0x33, b.pixels.size() * 4);
        benchmark::DoNotOptimize(b.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_Memset);

}  // namespace
