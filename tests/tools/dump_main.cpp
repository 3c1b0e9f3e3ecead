// Scratch: compile a file and print the listing (not a test).
#include <iostream>
#include "compiler/compiler.h"
#include "tools/record_check.h"
int main(int argc, char** argv) {
    auto r = kal::compiler::Compile(argv[1]);
    if (!r.ok()) { std::cout << r.error->Format() << "\n"; return 1; }
    std::cout << kal::test::Listing(r.main) << "check: " << kal::test::CheckRecord(r.main) << "\n";
    for (auto& [n, i] : r.labels) std::cout << "label " << n << " " << i << "\n";
}
