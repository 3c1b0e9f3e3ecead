// Loading a 1920x1080 PNG and JPEG through LoadPicture, against a bare
// libpng / libjpeg decode of the same file into one row buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_pictures.h"
#include "imaging/picture_file.h"
#include "runtime/memory.h"

namespace {

using namespace kal;

struct Files {
    std::string dir, png, jpeg;
    Files() {
        // A writable array, because mkdtemp replaces the X characters in place; the name is then
        // copied into dir.
        char tmpl[] = "/tmp/kal-imgbench-XXXXXX";
        dir = mkdtemp(tmpl);
        bench::WriteBenchPictures(dir);
        png = dir + "/bench.png";
        jpeg = dir + "/bench.jpg";
    }
    ~Files() {
        // The files go first, since a directory can only be removed when empty.
        std::remove(png.c_str());
        std::remove(jpeg.c_str());
        std::remove(dir.c_str());
    }
};

// The pictures are written on the first call and deleted when the program exits, so the benchmarks
// share them.
Files& F() {
    static Files f;
    return f;
}

void LoadThroughPlayer(benchmark::State& s, const std::string& path) {
    for (auto _ : s) {
        // A new request per iteration, so one load cannot reuse another's state; its destruction
        // is timed too.
        LoadPictureRequest req;
        req.fileName = path.c_str();
        if (LoadPicture(&req) != kOk) s.SkipWithError("load failed");
        benchmark::DoNotOptimize(req.pixels.get());
    }
}

// F() is evaluated before the timed loop begins, so writing the pictures is not counted.
void BM_LoadPng_Ours(benchmark::State& s) { LoadThroughPlayer(s, F().png); }
void BM_LoadJpeg_Ours(benchmark::State& s) { LoadThroughPlayer(s, F().jpeg); }
void BM_LoadPng_BareLibpng(benchmark::State& s) {
    for (auto _ : s) bench::BarePngDecode(F().png);
}
void BM_LoadJpeg_BareLibjpeg(benchmark::State& s) {
    for (auto _ : s) bench::BareJpegDecode(F().jpeg);
}

BENCHMARK(BM_LoadPng_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPng_BareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpeg_BareLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
