// Instruction semantics: conversions, arithmetic rules, comparisons,
// truth tests, concatenation, constructors, loops, gosub, and the error
// codes the interpreter raises.
#include <cmath>
#include <cstring>

#include "runtime/error_state.h"
#include "vm_fixture.h"

namespace kal::test {
namespace {

using Interpreter = VmTest;

// One binary operation on two constant operands, result in global "r".
std::string BinaryProgram(const char* op, const std::string& b, const std::string& c) {
    // Operands are assembler text: #1 is a number constant, a quoted word a string constant.
    // RETURN r0 1 returns no values, so the result has to travel through the global.
    return Main(std::string(op) + " r0 " + b + " " + c + "\nSET_GLOBAL r0 \"r\"\nRETURN r0 1");
}

// One row of the arithmetic table. A row with an error code leaves expected unused, because the
// program stops before it stores r.
struct ArithCase {
    const char* op;
    const char* b;
    const char* c;
    double expected;  // when code is 0
    ErrorCode code;
};

TEST_F(Interpreter, ArithmeticFollowsConversionAndIntegerRules) {
    // Bit operations work on 32-bit patterns and give unsigned results: 5 xor -1 is 0xFFFFFFFA, or
    // 4294967290, and -1 shifted right by 28 is 15. Operands lose their fraction first, so 1.9 or
    // 2.9 is 1 | 2 = 3. INT_DIV and MOD truncate toward zero, which gives -7 / 2 = -3 with
    // remainder -1. DIV checks the divisor as it stands, while INT_DIV and MOD check it after
    // truncation, so 0.5 and 0.9 count as zero there.
    const ArithCase cases[] = {
        {"ADD", "#nil", "#1", 1, 0},          // nil counts as 0
        {"ADD", "\"10\"", "#1", 11, 0},       // numeric strings convert
        {"MUL", "\"$10\"", "#2", 32, 0},      // $ hexadecimal
        {"ADD", "\"0x1F\"", "#0", 31, 0},
        {"ADD", "\"abc\"", "#1", 0, kErrWrongOperator},
        {"ADD", "\" 12.5e1 \"", "#0", 125, 0},
        {"DIV", "#1", "#0", 0, kErrDivisionByZero},
        {"DIV", "#1", "#-0", 0, kErrDivisionByZero},
        {"DIV", "#7", "#2", 3.5, 0},
        {"INT_DIV", "#7", "#2", 3, 0},
        {"INT_DIV", "#-7", "#2", -3, 0},
        {"MOD", "#-7", "#2", -1, 0},
        {"MOD", "#7", "#0.5", 0, kErrDivisionByZero},       // divisor truncates to 0
        {"INT_DIV", "#7", "#0.9", 0, kErrDivisionByZero},
        {"INT_DIV", "#-2147483648", "#-1", 2147483648.0, 0},  // no trap on overflow
        {"INT_DIV", "#1e12", "#1", -2147483648.0, 0},  // out of range truncates to INT32_MIN
        {"SHIFT_LEFT", "#1", "#32", 1, 0},    // count modulo 32
        {"SHIFT_LEFT", "#1", "#31", 2147483648.0, 0},
        {"SHIFT_RIGHT", "#-1", "#28", 15, 0}, // logical shift of the 32-bit pattern
        {"BIT_AND", "#4294967295", "#-1", 4294967295.0, 0},
        {"BIT_OR", "#1.9", "#2.9", 3, 0},
        {"BIT_XOR", "#5", "#-1", 4294967290.0, 0},
        {"POW", "#2", "#10", 1024, 0},
        {"SUB", "#nil", "#nil", 0, 0},
    };
    for (const ArithCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.b + " " + c.c);
        // A new state for each row keeps an r left by an earlier row from passing for this one's
        // result.
        CloseState(L);
        L = OpenState();
        ASSERT_EQ(Run(BinaryProgram(c.op, c.b, c.c)), c.code);
        if (c.code == 0) {
            EXPECT_EQ(Number("r"), c.expected);
        }
    }
}

TEST_F(Interpreter, UnaryOperators) {
    ASSERT_EQ(Run(Main(R"(
        LOAD_NILS r0 r0
        BIT_NOT r1 r0
        SET_GLOBAL r1 "notnil"
        LOAD_INT r0 0
        BIT_NOT r1 r0
        SET_GLOBAL r1 "not0"
        LOAD_CONST r0 "7"
        NEGATE r1 r0
        SET_GLOBAL r1 "neg"
        LOAD_CONST r0 ""
        LOGICAL_NOT r1 r0
        SET_GLOBAL r1 "notempty"
        LOAD_CONST r0 "0"
        LOGICAL_NOT r1 r0
        SET_GLOBAL r1 "notzerotext"
        LOAD_INT r0 0
        LOGICAL_NOT r1 r0
        SET_GLOBAL r1 "notzero"
        RETURN r0 1
    )")), 0);
    // nil counts as 0, and the inverted 32-bit pattern is read as unsigned, so the result is
    // 4294967295 and not -1.
    EXPECT_EQ(Number("notnil"), 4294967295.0);
    EXPECT_EQ(Number("not0"), 4294967295.0);
    // The string "7" is converted to a number before its sign changes.
    EXPECT_EQ(Number("neg"), -7);
    EXPECT_EQ(Number("notempty"), 1);
    EXPECT_EQ(Number("notzerotext"), 0);  // a one-character string is true
    EXPECT_EQ(Number("notzero"), 1);
}

TEST_F(Interpreter, NotOfTableIsAnError) {
    // A table has no truth value here: negating one raises an error instead of giving 0.
    EXPECT_EQ(Run(Main("NEW_TABLE r0 0 0\nLOGICAL_NOT r1 r0\nRETURN r0 1")), kErrWrongOperator);
}

// One row of the comparison table, with operands as assembler text. The outcome is a number
// because the test program stores 0 or 1 in r.
struct CompareCase {
    const char* op;
    const char* b;
    const char* c;
    int expected;  // 1 true, 0 false (when code is 0)
    ErrorCode code;
};

TEST_F(Interpreter, ComparisonRules) {
    // Against a number nil acts as 0, so -1 < nil holds. Against "a" it has no order: less-than is
    // false in both directions. A number and a string cannot be compared at all, not even for
    // equality. NaN makes both orderings false, so TEST_LE must not be computed as the negation of
    // a swapped TEST_LT.
    const CompareCase cases[] = {
        {"TEST_EQ", "#nil", "#0", 1, 0},
        {"TEST_EQ", "#nil", "\"\"", 1, 0},
        {"TEST_EQ", "#nil", "#nil", 1, 0},
        {"TEST_EQ", "#nil", "#1", 0, 0},
        {"TEST_EQ", "#0", "\"\"", 0, kErrCompareNumberString},
        {"TEST_EQ", "\"a\"", "\"a\"", 1, 0},
        {"TEST_EQ", "#1", "#1", 1, 0},
        {"TEST_LT", "#nil", "#5", 1, 0},
        {"TEST_LE", "#nil", "#0", 1, 0},
        {"TEST_LT", "#-1", "#nil", 1, 0},
        {"TEST_LT", "#nil", "#nil", 0, 0},
        {"TEST_LE", "#nil", "#nil", 1, 0},
        {"TEST_LT", "#nil", "\"a\"", 0, 0},
        {"TEST_LT", "\"a\"", "#nil", 0, 0},
        {"TEST_LE", "#nil", "\"a\"", 0, 0},
        {"TEST_LT", "#1", "\"2\"", 0, kErrCompareNumberString},
        {"TEST_LT", "\"ab\"", "\"abc\"", 1, 0},  // a prefix is smaller
        {"TEST_LT", "\"b\"", "\"abc\"", 0, 0},
        {"TEST_LE", "\"a\\0b\"", "\"a\\0c\"", 1, 0},  // compares past NUL bytes
        {"TEST_LT", "\"\\xFF\"", "\"a\"", 0, 0},      // unsigned bytes
        {"TEST_LT", "#bits:0x7FF8000000000000", "#1", 0, 0},  // NaN
        {"TEST_LE", "#1", "#bits:0x7FF8000000000000", 0, 0},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.b + " " + c.c);
        CloseState(L);
        L = OpenState();
        // TEST with A = 1 takes the jump when the comparison is true.
        std::string body = std::string(c.op) + " 1 " + c.b + " " + c.c + R"(
            JUMP yes
            LOAD_INT r0 0
            JUMP done
        yes:
            LOAD_INT r0 1
        done:
            SET_GLOBAL r0 "r"
            RETURN r0 1)";
        // The two paths store different values in r, so r shows whether the jump was taken. On an
        // error neither path runs.
        ASSERT_EQ(Run(Main(body)), c.code);
        if (c.code == 0) {
            EXPECT_EQ(Number("r"), c.expected);
        }
    }
}

// The comparison's result (0 or 1) is compared with A as it stands: any
// other A never matches, so the jump is always skipped. Each operand form
// (register, number constant, other constant) is covered.
TEST_F(Interpreter, TestWantedResultIsComparedExactly) {
    // Both registers hold 1, and apart from 1 == 2 the comparisons are true. A row with A = 2
    // therefore has result 1 and must still not jump; code that treated A as a plain truth value
    // would jump there.
    struct Case {
        const char* op;
        int a;
        const char* b;
        const char* c;
        int taken;
    } cases[] = {
        {"TEST_EQ", 1, "r1", "r2", 1}, {"TEST_EQ", 2, "r1", "r2", 0}, {"TEST_EQ", 2, "r1", "#1", 0},
        {"TEST_EQ", 2, "#1", "r2", 0}, {"TEST_EQ", 2, "\"a\"", "\"a\"", 0}, {"TEST_EQ", 3, "r1", "#2", 0},
        {"TEST_LT", 1, "r1", "#2", 1}, {"TEST_LT", 2, "r1", "#2", 0}, {"TEST_LT", 2, "#0", "r2", 0},
        {"TEST_LE", 1, "r1", "r2", 1}, {"TEST_LE", 2, "r1", "r2", 0}, {"TEST_LE", 2, "#nil", "r2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.a) + " " + c.b + " " + c.c);
        CloseState(L);
        L = OpenState();
        std::string body = "LOAD_INT r1 1\nLOAD_INT r2 1\n" + std::string(c.op) + " " + std::to_string(c.a) + " " +
                           c.b + " " + c.c + R"(
            JUMP yes
            LOAD_INT r0 0
            JUMP done
        yes:
            LOAD_INT r0 1
        done:
            SET_GLOBAL r0 "r"
            RETURN r0 1)";
        ASSERT_EQ(Run(Main(body)), 0);
        EXPECT_EQ(Number("r"), c.taken);
    }
}

TEST_F(Interpreter, ComparingTableWithNumberIsWrongOperator) {
    // Equality between a table and a number is an error, not simply false. The jump leads to the
    // instruction right after it, so both outcomes meet there and the error code is all that
    // counts.
    EXPECT_EQ(Run(Main("NEW_TABLE r0 0 0\nTEST_EQ 1 r0 #1\nJUMP x\nx:\nRETURN r0 1")), kErrWrongOperator);
    CloseState(L);
    L = OpenState();
    // Two tables without metamethods have no order either.
    EXPECT_EQ(Run(Main("NEW_TABLE r0 0 0\nNEW_TABLE r1 0 0\nTEST_LT 1 r0 r1\nJUMP x\nx:\nRETURN r0 1")), kErrWrongOperator);
}

TEST_F(Interpreter, TestTruthSkipsWhenFalsenessEqualsC) {
    // C = 0: a true value (falseness 0) skips the jump; a false one is
    // copied to R(A) and the jump is taken.
    ASSERT_EQ(Run(Main(R"(
        LOAD_INT r2 99
        LOAD_CONST r0 "x"
        TEST_TRUTH r1 r0 0
        JUMP taken
        SET_GLOBAL r2 "trueskipped"
        LOAD_CONST r0 ""
        TEST_TRUTH r1 r0 0
        JUMP taken
        RETURN r0 1
    taken:
        SET_GLOBAL r1 "copied"
        RETURN r0 1
    )")), 0);
    // This global is written just on the path where the first jump was skipped, and "copied" just
    // at the jump's target, so the two together prove both directions in one run.
    EXPECT_EQ(Number("trueskipped"), 99);
    EXPECT_EQ(Type("copied"), kTypeString);
    // The operand itself is copied, not a 0 or 1 standing for its truth.
    EXPECT_EQ(String("copied"), "");
    CloseState(L);
    L = OpenState();
    EXPECT_EQ(Run(Main("NEW_TABLE r0 0 0\nTEST_TRUTH r1 r0 1\nJUMP x\nx:\nRETURN r0 1")), kErrWrongOperator);
}

TEST_F(Interpreter, ConcatenationConvertsNumbersAndNil) {
    ASSERT_EQ(Run(Main(R"(
        LOAD_CONST r0 "a"
        LOAD_CONST r1 #0.1
        LOAD_NILS r2 r2
        LOAD_CONST r3 #100
        LOAD_CONST r4 #bits:0x3FD5555555555555
        CONCAT r5 r0 r4
        SET_GLOBAL r5 "s"
        RETURN r0 1
    )")), 0);
    // CONCAT joins the whole range r0 to r4: "a", "0.1", nothing for nil, "100", and one third
    // rounded to 14 digits.
    EXPECT_EQ(String("s"), "a0.11000.33333333333333");
}

TEST_F(Interpreter, ConcatenationOfTableWithoutMetamethodFails) {
    // The error comes from the operand types; a number or nil in the place of the table would have
    // been converted.
    EXPECT_EQ(Run(Main("LOAD_CONST r0 \"a\"\nNEW_TABLE r1 0 0\nCONCAT r2 r0 r1\nRETURN r0 1")), kErrConcatTypes);
}

TEST_F(Interpreter, ConstructorStoresFromKeyZero) {
    // The operand of STORE_LIST is the key of the last item. Its block starts at the multiple of
    // 32 at or below it, and the items come from the registers after the table. So 2 stores r1 to
    // r3 under keys 0 to 2, and 32 stores r6 alone under key 32.
    ASSERT_EQ(Run(Main(R"(
        NEW_TABLE r0 3 0
        LOAD_INT r1 10
        LOAD_INT r2 20
        LOAD_INT r3 30
        STORE_LIST r0 2
        GET_FIELD r4 r0 #0
        SET_GLOBAL r4 "k0"
        GET_FIELD r4 r0 #2
        SET_GLOBAL r4 "k2"
        NEW_TABLE r5 0 0
        LOAD_INT r6 7
        STORE_LIST r5 32
        GET_FIELD r7 r5 #32
        SET_GLOBAL r7 "k32"
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Number("k0"), 10);
    EXPECT_EQ(Number("k2"), 30);
    EXPECT_EQ(Number("k32"), 7);  // Bx 32: second block of 32, one item
}

TEST_F(Interpreter, MissingFieldNamesTheKey) {
    // The text quotes string keys and leaves number keys bare, so a message can tell "3" from 3.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {{"\"x\"", "\"x\""}, {"#3", "3"}, {"#1.5", "1.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CloseState(L);
        L = OpenState();
        ASSERT_EQ(Run(Main(std::string("NEW_TABLE r0 0 0\nGET_FIELD r1 r0 ") + c.key + "\nRETURN r0 1")), kErrFieldNotInitialized);
        EXPECT_STREQ(Errors.argText, c.text);
    }
}

TEST_F(Interpreter, MissingGlobalReadsAsNil) {
    // r0 starts as 1, so a GET_GLOBAL that left its target alone would show up as a number in
    // copy. Unlike a missing field, a missing global raises no error.
    ASSERT_EQ(Run(Main("LOAD_INT r0 1\nGET_GLOBAL r0 \"nothing\"\nSET_GLOBAL r0 \"copy\"\nRETURN r0 1")), 0);
    EXPECT_EQ(Type("copy"), kTypeNil);
}

TEST_F(Interpreter, GlobalsAreFoundAgainAfterTheTableGrows) {
    // The same GET_GLOBAL runs twice; in between, 100 new globals make the
    // globals table rehash and x changes.
    std::string body = R"(
        LOAD_INT r0 0
        LOAD_INT r5 0
    again:
        GET_GLOBAL r1 "x"
        ADD r5 r5 r1
        SET_GLOBAL r5 "sum"
        LOAD_INT r2 1
    )";
    for (int i = 0; i < 100; ++i) body += "SET_GLOBAL r2 \"g" + std::to_string(i) + "\"\n";
    body += R"(
        LOAD_INT r3 7
        SET_GLOBAL r3 "x"
        ADD r0 r0 #1
        TEST_LT 1 r0 #2
        JUMP again
        RETURN r0 1
    )";
    PushNumber(L, 5);
    SetGlobal(L, "x");
    ASSERT_EQ(Run(Main(body)), 0);
    // The first pass adds x = 5 and the second x = 7, giving 12. A lookup that held on to the
    // value or slot from before the rehash could not give that sum.
    EXPECT_EQ(Number("sum"), 12);
    EXPECT_EQ(Number("g99"), 1);
}

TEST_F(Interpreter, IndexingANumberIsTableNotFound) {
    // The .local entry names register 0 for instructions 0 to 9, and that name goes into the
    // message. The suffix {} marks a failed index.
    ASSERT_EQ(Run(Main(".local \"count\" 0 9\nLOAD_INT r0 5\nGET_FIELD r1 r0 \"x\"\nRETURN r0 1")), kErrTableNotFound);
    EXPECT_STREQ(Errors.argText, "count{}");
}

TEST_F(Interpreter, CallingANonFunctionNamesIt) {
    ASSERT_EQ(Run(Main("GET_GLOBAL r0 \"nosuch\"\nCALL r0 1 1\nRETURN r0 1")), kErrFunctionNotFound);
    // The name comes from the GET_GLOBAL that filled r0, and () marks a failed call.
    EXPECT_STREQ(Errors.argText, "nosuch()");
}

// The variable rule behind the names in kErrTableNotFound and kErrFunctionNotFound messages: locals,
// the last instruction that set the register (following forward jumps,
// through copies from lower registers), "?" for a field with a computed
// key, "??" when nothing names the value.
TEST_F(Interpreter, ErrorMessagesNameTheVariable) {
    struct Case {
        const char* body;
        ErrorCode code;
        const char* text;
    } cases[] = {
        {".local \"fn\" 0 9\nLOAD_INT r0 5\nCALL r0 1 1", kErrFunctionNotFound, "fn()"},
        {"NEW_TABLE r1 0 0\nSET_FIELD r1 \"m\" #5\nGET_FIELD r0 r1 \"m\"\nCALL r0 1 1", kErrFunctionNotFound, "m()"},
        {"NEW_TABLE r1 0 0\nLOAD_INT r2 3\nSET_FIELD r1 r2 #5\nGET_FIELD r0 r1 r2\nCALL r0 1 1", kErrFunctionNotFound, "?()"},
        {"GET_GLOBAL r0 \"g\"\nCOPY r3 r0\nCALL r3 1 1", kErrFunctionNotFound, "g()"},
        {"GET_GLOBAL r4 \"g\"\nCOPY r3 r4\nCALL r3 1 1", kErrFunctionNotFound, "?\?()"},  // copied from above
        {"LOAD_INT r0 1\nCALL r0 1 1", kErrFunctionNotFound, "?\?()"},
        {"GET_GLOBAL r0 \"a\"\nJUMP over\nGET_GLOBAL r0 \"b\"\nover:\nCALL r0 1 1", kErrFunctionNotFound, "a()"},
        {"GET_GLOBAL r0 \"n\"\nSET_FIELD r0 \"k\" #1", kErrTableNotFound, "n{}"},
        {"GET_GLOBAL r0 \"n\"\nGET_FIELD r1 r0 \"k\"", kErrTableNotFound, "n{}"},
        {"LOAD_INT r0 1\nGET_FIELD r1 r0 \"k\"", kErrTableNotFound, "?\?{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CloseState(L);
        L = OpenState();
        // The added RETURN gives each body a valid end. It is not reached, since each row fails
        // before it.
        ASSERT_EQ(Run(Main(std::string(c.body) + "\nRETURN r0 1")), c.code);
        EXPECT_STREQ(Errors.argText, c.text);
    }
}

// One loop step: r0 holds the index, r1 the limit and r2 the step. newIndex is the value of r0
// afterwards, whether or not the jump was taken.
struct ForCase {
    double index, limit, step;
    bool jumps;
    double newIndex;
};

TEST_F(Interpreter, NumericLoopStep) {
    // The step is added first and the sum then tested, with <= for a positive step and >=
    // otherwise. The sum is written back just when the loop goes on: 1 + 1 = 2 is within 3 and is
    // stored, while 3 + 1 = 4 is past 3 and leaves the index at 3.
    const ForCase cases[] = {
        {1, 3, 1, true, 2},   {3, 3, 1, false, 3},  {2, 1, -1, true, 1}, {1, 1, -1, false, 1},
        {5, 5, 0, true, 5},   // step 0 continues while index >= limit
        {4, 5, 0, false, 4},
    };
    for (const ForCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.limit << " " << c.step);
        CloseState(L);
        L = OpenState();
        char body[512];
        // %.17g prints enough digits for the assembler to read back the same double.
        std::snprintf(body, sizeof body, R"(
            LOAD_CONST r0 #%.17g
            LOAD_CONST r1 #%.17g
            LOAD_CONST r2 #%.17g
            LOAD_INT r4 0
            NUM_FOR_LOOP r0 back
            JUMP out
        back:
            LOAD_INT r4 1
        out:
            SET_GLOBAL r4 "jumped"
            SET_GLOBAL r0 "index"
            RETURN r0 1)", c.index, c.limit, c.step);
        ASSERT_EQ(Run(Main(body)), 0);
        EXPECT_EQ(Number("jumped"), c.jumps ? 1 : 0);
        EXPECT_EQ(Number("index"), c.newIndex);
    }
}

TEST_F(Interpreter, NumericLoopConvertsLimitAndRejectsBadIndex) {
    // The label follows the loop instruction directly, so taking the jump or not makes no
    // difference to what is stored.
    ASSERT_EQ(Run(Main(R"(
        LOAD_INT r0 1
        LOAD_CONST r1 "3"
        LOAD_NILS r2 r2
        NUM_FOR_LOOP r0 next
    next:
        SET_GLOBAL r1 "limit"
        RETURN r0 1
    )")), 0);
    // The string limit is replaced in its register by the number, so later steps find it
    // converted. The nil step is accepted as well.
    EXPECT_EQ(Type("limit"), kTypeNumber);
    CloseState(L);
    L = OpenState();
    // The index gets no such conversion: the string "1" is an error although it looks like a
    // number.
    EXPECT_EQ(Run(Main("LOAD_CONST r0 \"1\"\nLOAD_INT r1 3\nLOAD_INT r2 1\nNUM_FOR_LOOP r0 x\nx:\nRETURN r0 1")), kErrValueExpected);
}

TEST_F(Interpreter, FullLoopSumsAndLeavesIndex) {
    // The JUMP enters at the loop instruction, so the step is added before the body first runs.
    // The body sees 2 to 100, and 5050 - 1 = 5049.
    ASSERT_EQ(Run(Main(R"(
        LOAD_INT r0 0
        LOAD_INT r1 1
        LOAD_INT r2 100
        LOAD_INT r3 1
        JUMP check
    body:
        ADD r0 r0 r1
    check:
        NUM_FOR_LOOP r1 body
        SET_GLOBAL r0 "sum"
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Number("sum"), 5049);  // the first index is 1 + step = 2
}

TEST_F(Interpreter, GosubReturnsAfterTheJump) {
    // The third operand of RETURN makes it end the gosub instead of the function. Execution
    // resumes after GOSUB, so r is 1 * 5 + 10 = 15.
    ASSERT_EQ(Run(Main(R"(
        LOAD_INT r0 1
        GOSUB sub
        ADD r0 r0 #10
        SET_GLOBAL r0 "r"
        RETURN r0 1
    sub:
        MUL r0 r0 #5
        RETURN r0 1 1
    )")), 0);
    EXPECT_EQ(Number("r"), 15);
}

TEST_F(Interpreter, GosubLimits) {
    // 4097 nested gosubs: the 4097th push finds the stack full.
    EXPECT_EQ(Run(Main("again:\nGOSUB again\nRETURN r0 1")), kErrInternalLimit);
    CloseState(L);
    L = OpenState();
    // With no gosub pending, this form of RETURN is an error and does not fall back to leaving the
    // function.
    EXPECT_EQ(Run(Main("LOAD_INT r0 0\nRETURN r0 1 1")), kErrReturnWithoutGosub);
}

TEST_F(Interpreter, UndefinedOpcodesDoNothing) {
    // The raw words stand between setting r0 and storing it, so the test would notice if they
    // changed the register or stopped the run.
    ASSERT_EQ(Run(Main("LOAD_INT r0 4\n.word 0x0000003F 0xFFFFFFEA\nSET_GLOBAL r0 \"r\"\nRETURN r0 1")), 0);
    EXPECT_EQ(Number("r"), 4);
}

TEST_F(Interpreter, LoadIntSkipsWhenCIsSet) {
    // A third operand of 1 makes LOAD_INT skip the next instruction, so the load of 8 does not
    // happen.
    ASSERT_EQ(Run(Main("LOAD_INT r0 7 1\nLOAD_INT r0 8\nSET_GLOBAL r0 \"r\"\nRETURN r0 1")), 0);
    EXPECT_EQ(Number("r"), 7);
}

TEST_F(Interpreter, NanKeyIsRejected) {
    // NaN is not equal to itself, so an entry stored under it could not be found again; the write
    // is refused.
    EXPECT_EQ(Run(Main("NEW_TABLE r0 0 0\nSET_FIELD r0 #bits:0x7FF8000000000000 #1\nRETURN r0 1")), kErrTableIndexNaN);
}

TEST_F(Interpreter, NilKeyReadsAndWritesKeyZero) {
    ASSERT_EQ(Run(Main(R"(
        NEW_TABLE r0 0 0
        LOAD_NILS r1 r1
        SET_FIELD r0 r1 #5
        GET_FIELD r2 r0 #0
        SET_GLOBAL r2 "zero"
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Number("zero"), 5);
}

TEST_F(Interpreter, AbortStopsBeforeTheNextInstruction) {
    ASSERT_EQ(LoadText(Main("again:\nJUMP again\nRETURN r0 1")), 0);
    // The loop has no exit of its own, so the run ends just because the hook asks for an abort.
    SetLineHook(L, [](ScriptState* s, int) { RequestAbort(s); });
    // An abort is not an error: the call returns 0, and the caller has to check the abort flag,
    // which is still set afterwards.
    EXPECT_EQ(ProtectedCall(L, 0, 0), 0);
    EXPECT_TRUE(AbortIsRequested(L));
}

}  // namespace
}  // namespace kal::test
