// Metatables: indexing and assignment chains, arithmetic, comparison,
// concatenation and call fallbacks, and the absent-event cache.
#include "runtime/error_state.h"
#include "vm_fixture.h"

namespace kal::test {
namespace {

class Metamethods : public VmTest {
protected:
    // Programs have no instruction that sets a metatable, so each test gets setmeta(t, mt) as a
    // global command. Tests that close the state call this again to have setmeta in the new one.
    void SetUp() override {
        VmTest::SetUp();
        PushCommand(L, [](ScriptState* s) {
            SetTop(s, 2);
            SetMetatableAt(s, 1);
            return 1;
        }, 0);
        SetGlobal(L, "setmeta");
    }
};

// Program prefix: r0 = t, r1 = mt, setmeta(t, mt).
const char* kWithMeta = R"(
    NEW_TABLE r0 0 0
    NEW_TABLE r1 0 0
    GET_GLOBAL r2 "setmeta"
    COPY r3 r0
    COPY r4 r1
    CALL r2 3 1
)";

// The prefix uses r0 to r4, so rest works from r5 on and may go up to r11. Overwriting r0 or r1
// would lose the table or its metatable.
std::string WithMeta(const std::string& rest) { return Main(std::string(kWithMeta) + rest, 12); }

const char* kReturnNil = R"(
  .function
  .linedefined 1
  .params 2
  .registers 3
    LOAD_NILS r2 r2
    RETURN r2 2
  .end
)";

// An __index function has the last word: nil from it is a plain result, not the error of the next
// test. r6 holds 1 before the read, so the nil must come from the call.
TEST_F(Metamethods, IndexFunctionReturningNilGivesNil) {
    ASSERT_EQ(Run(WithMeta(std::string(kReturnNil) + R"(
        MAKE_CLOSURE r5 p0
        SET_FIELD r1 "__index" r5
        LOAD_INT r6 1
        GET_FIELD r6 r0 "missing"
        SET_GLOBAL r6 "r"
        RETURN r0 1)")), 0);
    EXPECT_EQ(Type("r"), kTypeNil);
}

// An __index table without the key and without a metatable of its own ends the search. The error
// text is the key in quotes.
TEST_F(Metamethods, IndexTableWithoutTheKeyRaisesFieldError) {
    EXPECT_EQ(Run(WithMeta(R"(
        NEW_TABLE r5 0 0
        SET_FIELD r1 "__index" r5
        GET_FIELD r6 r0 "missing"
        RETURN r0 1)")), kErrFieldNotInitialized);
    EXPECT_STREQ(Errors.argText, "\"missing\"");
}

TEST_F(Metamethods, IndexChainIsFoundAndBounded) {
    // A chain of n tables, each the __index of the previous one's metatable;
    // the last holds "x".
    auto chain = [&](int n) {
        // r0 stays at the end of the chain: each round hangs a new table r5 behind it and moves r0
        // there. The loop counts r7 up from 0 by 1 to n, and "x" goes into the last table only, so
        // the read from "first" has to follow all the links.
        std::string body = R"(
            NEW_TABLE r0 0 0
            SET_GLOBAL r0 "first"
            LOAD_INT r7 0
            LOAD_CONST r8 #)" + std::to_string(n) + R"(
            LOAD_INT r9 1
            JUMP check
        body:
            NEW_TABLE r1 0 0
            NEW_TABLE r5 0 0
            SET_FIELD r1 "__index" r5
            GET_GLOBAL r2 "setmeta"
            COPY r3 r0
            COPY r4 r1
            CALL r2 3 1
            COPY r0 r5
        check:
            NUM_FOR_LOOP r7 body
            SET_FIELD r0 "x" #5
            GET_GLOBAL r0 "first"
            GET_FIELD r6 r0 "x"
            SET_GLOBAL r6 "r"
            RETURN r0 1)";
        return Main(body, 12);
    };
    // A chain of 100 is followed and one of 101 is too long, so the two runs pin the limit from
    // both sides.
    ASSERT_EQ(Run(chain(100)), 0);
    EXPECT_EQ(Number("r"), 5);
    CloseState(L);
    SetUp();
    EXPECT_EQ(Run(chain(101)), kErrInternalLimitCode);
    EXPECT_STREQ(Errors.argText, "#1");
}

TEST_F(Metamethods, NewIndexFunctionLeavesTheKeyAbsent) {
    // The function is called in place of the store. Had the 1 been stored in r0, the last read
    // would find it and the run would return 0.
    ASSERT_EQ(Run(WithMeta(std::string(kReturnNil) + R"(
        MAKE_CLOSURE r5 p0
        SET_FIELD r1 "__newindex" r5
        SET_FIELD r0 "k" #1
        NEW_TABLE r6 0 0
        SET_FIELD r1 "__index" r6
        GET_FIELD r7 r0 "k"
        RETURN r0 1)")), kErrFieldNotInitialized);  // the raw slot stayed nil
}

TEST_F(Metamethods, NewIndexTableReceivesTheAssignment) {
    // r5 has no metatable, so the 9 read back through "target" has to be stored in r5 itself.
    ASSERT_EQ(Run(WithMeta(R"(
        NEW_TABLE r5 0 0
        SET_FIELD r1 "__newindex" r5
        SET_FIELD r0 "k" #9
        SET_GLOBAL r5 "target"
        GET_GLOBAL r6 "target"
        GET_FIELD r7 r6 "k"
        SET_GLOBAL r7 "r"
        RETURN r0 1)")), 0);
    EXPECT_EQ(Number("r"), 9);
}

TEST_F(Metamethods, NewIndexAndIndexServeEveryKindOfMissingSlot) {
    // A nil slot of the array part, an absent number key and an absent
    // string constant key: each assignment goes to the __newindex table and
    // each read comes back through __index.
    ASSERT_EQ(Run(Main(R"(
        NEW_TABLE r0 4 0
        NEW_TABLE r1 0 0
        GET_GLOBAL r2 "setmeta"
        COPY r3 r0
        COPY r4 r1
        CALL r2 3 1
        NEW_TABLE r5 0 0
        SET_FIELD r1 "__newindex" r5
        SET_FIELD r1 "__index" r5
        SET_FIELD r0 #1 #10
        SET_FIELD r0 #100 #20
        SET_FIELD r0 "s" #30
        GET_FIELD r6 r5 #1
        GET_FIELD r7 r5 #100
        GET_FIELD r8 r5 "s"
        ADD r6 r6 r7
        ADD r6 r6 r8
        SET_GLOBAL r6 "target"
        GET_FIELD r6 r0 #1
        GET_FIELD r7 r0 #100
        GET_FIELD r8 r0 "s"
        ADD r6 r6 r7
        ADD r6 r6 r8
        SET_GLOBAL r6 "read"
        RETURN r0 1)", 12)), 0);
    // 10 + 20 + 30. This sum reads the __newindex table directly and the next one goes through the
    // original table, so both directions are checked.
    EXPECT_EQ(Number("target"), 60);
    EXPECT_EQ(Number("read"), 60);
}

const char* kSameFunction = R"(
  .function
  .linedefined 1
  .params 2
  .registers 3
    LOAD_INT r2 1
    RETURN r2 2
  .end
)";

TEST_F(Metamethods, EqualityNeedsTheSameMetamethod) {
    // Two tables with different metatables sharing one __eq function are equal;
    // with two distinct functions they are not.
    auto program = [](bool shared) {
        // The same source text twice gives two function objects with equal code, so p0 and p1
        // differ only in identity. TEST_EQ with 1 lets the next JUMP run when the operands are
        // equal and skips it otherwise.
        std::string body = std::string(kSameFunction) + kSameFunction + R"(
            MAKE_CLOSURE r10 p0
            MAKE_CLOSURE r11 p1
            NEW_TABLE r0 0 0
            NEW_TABLE r1 0 0
            SET_FIELD r1 "__eq" r10
            GET_GLOBAL r2 "setmeta"
            COPY r3 r0
            COPY r4 r1
            CALL r2 3 1
            NEW_TABLE r5 0 0
            NEW_TABLE r6 0 0
            SET_FIELD r6 "__eq" )" + std::string(shared ? "r10" : "r11") + R"(
            GET_GLOBAL r2 "setmeta"
            COPY r3 r5
            COPY r4 r6
            CALL r2 3 1
            LOAD_INT r7 0
            TEST_EQ 1 r0 r5
            JUMP eq
            JUMP done
        eq:
            LOAD_INT r7 1
        done:
            SET_GLOBAL r7 "r"
            RETURN r0 1)";
        return Main(body, 12);
    };
    ASSERT_EQ(Run(program(true)), 0);
    EXPECT_EQ(Number("r"), 1);
    ASSERT_EQ(Run(program(false)), 0);
    EXPECT_EQ(Number("r"), 0);
}

TEST_F(Metamethods, ArithmeticAndConcatFallBackToMetamethods) {
    const char* adder = R"(
  .function
  .linedefined 1
  .params 2
  .registers 3
    LOAD_INT r2 77
    RETURN r2 2
  .end
)";
    // 77 does not depend on the operands, so it has to come from the metamethod. In the sum and
    // the concatenation the table is the right operand, so the search must go on when the left one
    // offers no metamethod.
    ASSERT_EQ(Run(WithMeta(std::string(adder) + R"(
        MAKE_CLOSURE r5 p0
        SET_FIELD r1 "__add" r5
        SET_FIELD r1 "__concat" r5
        SET_FIELD r1 "__unm" r5
        ADD r6 #1 r0
        SET_GLOBAL r6 "sum"
        LOAD_CONST r7 "x"
        COPY r8 r0
        CONCAT r9 r7 r8
        SET_GLOBAL r9 "cat"
        NEGATE r10 r0
        SET_GLOBAL r10 "neg"
        RETURN r0 1)")), 0);
    EXPECT_EQ(Number("sum"), 77);
    EXPECT_EQ(Number("cat"), 77);
    EXPECT_EQ(Number("neg"), 77);
}

TEST_F(Metamethods, LessEqualFallsBackToNegatedLessThan) {
    const char* lt = R"(
  .function
  .linedefined 1
  .params 2
  .registers 3
    LOAD_INT r2 0
    RETURN r2 2
  .end
)";
    // a <= b via not (b < a); __lt returns 0 (false), so a <= b is true.
    ASSERT_EQ(Run(WithMeta(std::string(lt) + R"(
        MAKE_CLOSURE r5 p0
        SET_FIELD r1 "__lt" r5
        LOAD_INT r7 0
        TEST_LE 1 r0 r0
        JUMP yes
        JUMP done
    yes:
        LOAD_INT r7 1
    done:
        SET_GLOBAL r7 "r"
        RETURN r0 1)")), 0);
    // Without the negation the 0 from __lt would leave r7 at 0.
    EXPECT_EQ(Number("r"), 1);
}

TEST_F(Metamethods, CallFallbackPassesTheValueFirst) {
    const char* callee = R"(
  .function
  .linedefined 1
  .params 2
  .registers 3
    SET_GLOBAL r0 "self"
    SET_GLOBAL r1 "arg"
    RETURN r0 1
  .end
)";
    // CALL r6 2 1 passes one argument, yet the callee gets two: the table itself in r0 and the 4
    // moved up to r1.
    ASSERT_EQ(Run(WithMeta(std::string(callee) + R"(
        MAKE_CLOSURE r5 p0
        SET_FIELD r1 "__call" r5
        SET_GLOBAL r0 "t"
        COPY r6 r0
        LOAD_INT r7 4
        CALL r6 2 1
        RETURN r0 1)")), 0);
    EXPECT_EQ(Number("arg"), 4);
    EXPECT_EQ(Type("self"), kTypeTable);
}

TEST_F(Metamethods, WritingAMetatableClearsTheAbsentCache) {
    ASSERT_EQ(Run(WithMeta(R"(
        NEW_TABLE r5 0 0
        SET_FIELD r5 "x" #8
        SET_FIELD r1 "other" #1
        GET_FIELD r6 r0 "nothing"
        RETURN r0 1)")), kErrFieldNotInitialized);
    CloseState(L);
    SetUp();
    // First lookup caches "__index absent"; the assignment must clear it.
    const char* getter = R"(
  .function
  .linedefined 1
  .params 2
  .registers 3
    LOAD_INT r2 3
    RETURN r2 2
  .end
)";
    // Globals carry the table, its metatable and the function over to the next run, since
    // registers end with the run that used them.
    ASSERT_EQ(Run(WithMeta(std::string(getter) + R"(
        MAKE_CLOSURE r5 p0
        SET_FIELD r0 "present" #1
        GET_FIELD r6 r0 "present"
        SET_GLOBAL r0 "t"
        SET_GLOBAL r1 "mt"
        SET_GLOBAL r5 "getter"
        RETURN r0 1)")), 0);
    // __index is first set to nil and then to the getter, so the read of "absent" has to see the
    // second write.
    ASSERT_EQ(Run(Main(R"(
        GET_GLOBAL r0 "t"
        GET_GLOBAL r1 "mt"
        LOAD_NILS r3 r3
        GET_FIELD r2 r0 "present"
        SET_FIELD r1 "__index" r3
        GET_GLOBAL r4 "getter"
        SET_FIELD r1 "__index" r4
        GET_FIELD r5 r0 "absent"
        SET_GLOBAL r5 "r"
        RETURN r0 1)")), 0);
    EXPECT_EQ(Number("r"), 3);
}

}  // namespace
}  // namespace kal::test
