// Programs that pass the verifier but would reach outside their function
// or frame without the machine's run-time guards.
#include "commands/registration.h"
#include "vm_fixture.h"

namespace kal::test {
namespace {

using Safety = VmTest;

int CountArgs(ScriptState* L) {
    PushNumber(L, GetTop(L));
    SetGlobal(L, "argc");
    return 0;
}
int NoResults(ScriptState*) { return 0; }
int Fail1041(ScriptState*) { return kErrObjectNotFound; }

TEST_F(Safety, OpenArgumentsBelowTheFunctionCountAsNone) {
    PushCommand(L, CountArgs, 0);
    SetGlobal(L, "count");
    PushCommand(L, NoResults, 0);
    SetGlobal(L, "none");
    // The open call leaves the top at r5; the next call's function is r7.
    ASSERT_EQ(Run(Main(R"(
        GET_GLOBAL r7 "count"
        GET_GLOBAL r5 "none"
        CALL r5 1 0
        CALL r7 0 1
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Number("argc"), 0);
}

TEST_F(Safety, StoreListIntoANonTable) {
    EXPECT_EQ(Run(Main("LOAD_INT r0 1\nLOAD_INT r1 2\nSTORE_LIST r0 0\nRETURN r0 1")), kErrWrongOperator);
}

TEST_F(Safety, GosubReturnOutsideTheRunningFunction) {
    // main pushes a return address (index 3) and calls f, whose code has
    // two instructions: its gosub return cannot go there.
    EXPECT_EQ(Run(R"(
.function
.registers 2
  .function
  .linedefined 1
  .registers 1
    RETURN r0 1 1
    RETURN r0 1
  .end
  MAKE_CLOSURE r0 p0
  GOSUB sub
  RETURN r0 1
  RETURN r0 1
sub:
  CALL r0 1 1
  RETURN r0 1 1
.end
)"), kErrReturnWithoutGosub);
}

int JumpFar(ScriptState*) {
    GosubTarget = 1000;
    return ResultGosub;
}

TEST_F(Safety, CommandGosubOutsideTheCode) {
    PushCommand(L, JumpFar, 0);
    SetGlobal(L, "far");
    EXPECT_EQ(Run(Main("GET_GLOBAL r0 \"far\"\nCALL r0 1 1\nRETURN r0 1")), kErrInternalLimit);
}

TEST_F(Safety, IteratorCommandErrorsFollowTheCommandRule) {
    PushCommand(L, Fail1041, 0);
    SetGlobal(L, "fails");
    EXPECT_EQ(Run(Main(R"(
        GET_GLOBAL r0 "fails"
        LOAD_NILS r1 r2
        GEN_FOR_LOOP r0 0 0
        JUMP +0
        RETURN r0 1
    )")), kErrObjectNotFound);
}

// The iterator's C + 1 results are written from R(A+C+3) on, which for
// many loop variables lies far above the registers (and the stack).
TEST_F(Safety, GenericLoopWithManyVariablesKeepsItsResultsOnTheStack) {
    PushCommand(L, [](ScriptState* s) {
        // First call: 1, 2, 3 (and nil for the rest); then the end.
        if (TypeAt(s, 2) == kTypeNumber) return 0;
        for (int i = 1; i <= 3; ++i) PushNumber(s, i);
        return 3;
    }, 0);
    SetGlobal(L, "iter");
    ASSERT_EQ(Run(Main(R"(
        GET_GLOBAL r0 "iter"
        LOAD_NILS r1 r2
        LOAD_INT r3 0
        SET_GLOBAL r3 "rounds"
        JUMP check
    body:
        GET_GLOBAL r3 "rounds"
        ADD r3 r3 #1
        SET_GLOBAL r3 "rounds"
        SET_GLOBAL r4 "third"
        SET_GLOBAL r246 "last"
    check:
        GEN_FOR_LOOP r0 0 244
        JUMP body
        RETURN r0 1
    )", 250)), 0);
    EXPECT_EQ(Number("rounds"), 1);
    EXPECT_EQ(Number("third"), 3);
    EXPECT_EQ(Type("last"), kTypeNil);
}

// A native caller asking for more results than the stack holds.
TEST_F(Safety, CallFunctionWithManyWantedResultsGrowsTheStack) {
    PushCommand(L, [](ScriptState* s) {
        PushCommand(s, [](ScriptState* t) {
            PushNumber(t, 7);
            return 1;
        }, 0);
        if (CallFunction(s, 0, 1000) != 0) return kErrObjectNotFound;
        PushCopy(s, 1);
        SetGlobal(s, "first");
        PushNumber(s, GetTop(s));
        SetGlobal(s, "count");
        return 0;
    }, 0);
    SetGlobal(L, "caller");
    ASSERT_EQ(Run(Main("GET_GLOBAL r0 \"caller\"\nCALL r0 1 1\nRETURN r0 1")), 0);
    EXPECT_EQ(Number("first"), 7);
    EXPECT_EQ(Number("count"), 1000);
}

TEST_F(Safety, HugeTableSizesFailAsOutOfMemory) {
    SetMemoryLimit(L, 8u << 20);
    EXPECT_EQ(Run(Main("NEW_TABLE r0 511 0\nRETURN r0 1")), kErrOutOfMemory);
    EXPECT_EQ(Run(Main("NEW_TABLE r0 0 25\nRETURN r0 1")), kErrTableOverflow);
    EXPECT_EQ(Run(Main("NEW_TABLE r0 0 22\nRETURN r0 1")), kErrOutOfMemory);
    EXPECT_EQ(Run(Main("LOAD_INT r0 1\nSET_GLOBAL r0 \"ok\"\nRETURN r0 1")), 0);  // still usable
}

TEST_F(Safety, ManyResultsFromACommandGrowTheStack) {
    PushCommand(L, [](ScriptState* s) {
        for (int i = 0; i < 3000; ++i) PushNumber(s, i);
        return 999;
    }, 0);
    SetGlobal(L, "many");
    ASSERT_EQ(Run(Main(R"(
        NEW_TABLE r0 0 0
        GET_GLOBAL r1 "many"
        CALL r1 1 0
        STORE_LIST_OPEN r0 0
        GET_FIELD r1 r0 #998
        SET_GLOBAL r1 "last"
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Number("last"), 2999);
}

}  // namespace
}  // namespace kal::test
