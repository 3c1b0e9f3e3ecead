// Instruction semantics: conversions, arithmetic rules, comparisons,
// concatenation, loops and the error codes the interpreter raises.
#include <cmath>

#include "vm_fixture.h"

namespace kal::test {
namespace {

using Interpreter = VmTest;

TEST_F(Interpreter, SmallProgramComputesAndStoresGlobal) {
    ASSERT_EQ(Run(Main(R"(
        LOAD_INT r0 20
        LOAD_INT r1 22
        ADD r2 r0 r1
        SET_GLOBAL r2 "x"
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Number("x"), 42);
}

}  // namespace
}  // namespace kal::test
