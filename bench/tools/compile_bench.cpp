// Compile time of a 20,000-line script (the target is well under a second).
#include <benchmark/benchmark.h>

#include "compiler/compiler.h"
#include "tools/script_generator.h"

namespace {

void BM_Compile20000Lines(benchmark::State& state) {
    std::string script = kal::bench::LongScript(20000);
    for (auto _ : state) {
        kal::compiler::CompileResult r = kal::compiler::CompileText("long.kls", script);
        if (!r.ok()) state.SkipWithError(r.error->Format().c_str());
        benchmark::DoNotOptimize(r.main.code.data());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_Compile20000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
