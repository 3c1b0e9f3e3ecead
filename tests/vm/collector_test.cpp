// The collector: thresholds, weak tables, and shrinking of the stack.
#include "vm/collector.h"
#include "vm/state.h"
#include "vm_fixture.h"

namespace kal::test {
namespace {

using Collector = VmTest;

// The 200 popped tables are garbage that nothing refers to, so a threshold of 0 must free them
// inside the call. The new threshold is then twice what survived.
TEST_F(Collector, ThresholdZeroCollectsAtOnceAndDoublesLiveMemory) {
    for (int i = 0; i < 200; ++i) {
        PushNewTable(L);
        Pop(L, 1);
    }
    uint64_t before = BytesInUse(L);
    SetCollectionThreshold(L, 0);
    EXPECT_LT(BytesInUse(L), before);
    EXPECT_EQ(L->shared->threshold, 2 * BytesInUse(L));
    EXPECT_EQ(CollectionThresholdKB(L), static_cast<uint32_t>(2 * BytesInUse(L) / 1024));
    EXPECT_EQ(BytesInUseKB(L), static_cast<uint32_t>(BytesInUse(L) / 1024));
    // The threshold is given in KB: 4194304 * 1024 is 2^32, one more than 32 bits hold, so it is
    // capped at 4294967295 instead of wrapping to 0.
    SetCollectionThreshold(L, 4194304);
    EXPECT_EQ(L->shared->threshold, 4294967295u);
}

// Builds t with a metatable {__mode = mode}, stores it as global "t", then
// t[key] = value for a fresh table, a string and a number as keys or values.
void BuildWeakTable(ScriptState* L, const char* mode) {
    PushNewTable(L);
    PushNewTable(L);
    PushString(L, "__mode");
    PushString(L, mode);
    RawSetAt(L, -3);
    SetMetatableAt(L, -2);
    // keys
    PushNewTable(L);
    PushNumber(L, 1);
    RawSetAt(L, -3);  // t[{}] = 1
    PushString(L, "name");
    PushNumber(L, 2);
    RawSetAt(L, -3);  // t.name = 2
    // values
    PushNumber(L, 10);
    PushNewTable(L);
    RawSetAt(L, -3);  // t[10] = {}
    PushNumber(L, 11);
    PushString(L, "text");
    RawSetAt(L, -3);  // t[11] = "text"
    PushNumber(L, 1);
    PushNewTable(L);
    RawSetAt(L, -3);  // t[1] = {} (array part)
    // Takes t off the stack, so the global holds it and the fresh tables inside are reachable
    // through t alone.
    SetGlobal(L, "t");
}

int CountEntries(ScriptState* L) {
    GetGlobal(L, "t");
    int n = 0;
    PushNil(L);
    // NextEntry replaces the key on top with the next key and value. Popping just the value leaves
    // the key for the next step; at the end the key is gone too, and the last Pop removes t.
    while (NextEntry(L, -2)) {
        ++n;
        Pop(L, 1);
    }
    Pop(L, 1);
    return n;
}

TEST_F(Collector, WeakKeysLoseUnreferencedTableKeys) {
    BuildWeakTable(L, "k");
    ASSERT_EQ(CountEntries(L), 5);
    FullCollection(L);
    EXPECT_EQ(CountEntries(L), 4);  // only the {} key went
    GetGlobal(L, "t");
    PushString(L, "name");
    RawGetAt(L, -2);
    EXPECT_EQ(ToNumberAt(L, -1), 2);
}

TEST_F(Collector, WeakValuesLoseUnreferencedTableValues) {
    // The {} key survives here because its value is the number 1 and weak values leave keys
    // strong: 5 - 2 = 3.
    BuildWeakTable(L, "v");
    FullCollection(L);
    EXPECT_EQ(CountEntries(L), 3);  // t[10] and t[1] went; strings and numbers stay
    GetGlobal(L, "t");
    RawGetIndex(L, -1, 11);
    EXPECT_STREQ(ToStringAt(L, -1), "text");
}

TEST_F(Collector, StrongTablesKeepEverything) {
    BuildWeakTable(L, "");
    FullCollection(L);
    EXPECT_EQ(CountEntries(L), 5);
}

TEST_F(Collector, DeepRecursionStackShrinksOneHalvingPerCollection) {
    // A collection during the run could shrink the stack before its size is read.
    SetCollectionThreshold(L, 4000000);  // no collection while it runs
    ASSERT_EQ(Run(R"(
.function
.registers 3
  .function
  .linedefined 1
  .params 1
  .registers 60
    TEST_LE 1 r0 #0
    JUMP done
    SUB r1 r0 #1
    GET_GLOBAL r57 "deep"
    COPY r58 r1
    CALL r57 2 1
  done:
    RETURN r0 1
  .end
  MAKE_CLOSURE r0 p0
  SET_GLOBAL r0 "deep"
  LOAD_CONST r1 #300
  CALL r0 2 1
  RETURN r0 1
.end
)"), 0);
    int grown = L->stackSize;
    // The callee's registers start at its argument, r58, so each level moves the base up by 58
    // slots.
    ASSERT_GT(grown, 300 * 58);
    FullCollection(L);
    EXPECT_EQ(L->stackSize, grown / 2);
    FullCollection(L);
    EXPECT_EQ(L->stackSize, grown / 4);
    // Halving has to stop near the minimum size, however many collections follow.
    for (int i = 0; i < 20; ++i) FullCollection(L);
    EXPECT_GE(L->stackSize, 45);
    EXPECT_LE(L->stackSize, 90);
}

TEST_F(Collector, ClosuresKeepTheirUpvaluesAlive) {
    // CONCAT builds "keptkept" at run time, so no constant refers to it. Once the main function
    // has returned, the closure's upvalue is what keeps the string alive.
    ASSERT_EQ(Run(R"(
.function
.registers 3
  .function
  .linedefined 1
  .upvalues 1
  .registers 1
    GET_UPVALUE r0 u0
    RETURN r0 2
  .end
  LOAD_CONST r0 "kept"
  LOAD_CONST r1 "kept"
  CONCAT r0 r0 r1
  MAKE_CLOSURE r1 p0
  COPY r0 r0
  SET_GLOBAL r1 "get"
  RETURN r0 1
.end
)"), 0);
    SetCollectionThreshold(L, 0);
    GetGlobal(L, "get");
    ASSERT_EQ(CallFunction(L, 0, 1), 0);
    EXPECT_STREQ(ToStringAt(L, -1), "keptkept");
}

}  // namespace
}  // namespace kal::test
