// One compile of the 20,000-line script, for instruction counts:
//   valgrind --tool=callgrind build/bin/compile_once
#include <cstdio>

#include "compiler/compiler.h"
#include "tools/script_generator.h"

int main() {
    std::string script = kal::bench::LongScript(20000);
    kal::compiler::CompileResult r = kal::compiler::CompileText("long.kls", script);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.error->Format().c_str());
        return 1;
    }
    std::printf("%d lines, %zu instructions in main\n", r.lines, r.main.code.size());
    return 0;
}
