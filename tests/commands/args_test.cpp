// Argument access: counts, numbers, integers, strings, tables, functions,
// table fields, percentages and callback results.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/args.h"
#include "runtime/error_state.h"
#include "vm/api.h"

namespace kal::test {
namespace {

// Tests the argument checkers from inside a running native command, the place where they can
// raise. A test hands Call two functions: one pushes the arguments, often built by Push from short
// texts, and the other makes the checks. Call runs the second under ProtectedCall and returns the
// error code, with 0 for a normal end. SetUp resets the error state and opens a new script state,
// so the argNumber and argText read after a failure come from the same test.
class Args : public ::testing::Test {
protected:
    void SetUp() override {
        ResetErrorState();
        L = OpenState();
    }
    void TearDown() override { CloseState(L); }

    // Runs body as a native command with the arguments pushed by push();
    // returns the code that unwound it (0 when it completed).
    ErrorCode Call(const std::function<void(ScriptState*)>& push, std::function<void(ScriptState*)> body) {
        // The function given to PushCommand captures nothing, so it reaches the body through the
        // static current pointer. Both must be set before ProtectedCall.
        body_ = std::move(body);
        PushCommand(L, [](ScriptState* s) {
            current->body_(s);
            return 0;
        }, 0);
        // Taken after the command is pushed and before its arguments, so the difference below is
        // the argument count, whatever already lay on the stack.
        int before = GetTop(L);
        push(L);
        current = this;
        return ProtectedCall(L, GetTop(L) - before, 0);
    }

    ScriptState* L = nullptr;
    std::function<void(ScriptState*)> body_;
    static Args* current;
};
Args* Args::current = nullptr;

// Turns texts into arguments: "nil" is nil, "{}" a new table, "#2.5" the number 2.5, and other
// texts are strings. A string that starts with '#' therefore cannot be pushed this way. The items
// are copied into v, because the returned lambda runs after the initializer list is gone.
auto Push(std::initializer_list<const char*> items) {
    std::vector<std::string> v(items.begin(), items.end());
    return [v](ScriptState* L) {
        for (const std::string& s : v) {
            if (s == "nil")
                PushNil(L);
            else if (s == "{}")
                PushNewTable(L);
            else if (s[0] == '#')
                PushNumber(L, std::stod(s.substr(1)));
            else
                PushString(L, s.c_str());
        }
    };
}

TEST_F(Args, CheckArgsCounts) {
    struct Case {
        int given, min, max;
        ErrorCode code;
    } cases[] = {{1, 0, 0, kErrTooManyArguments}, {0, 0, 0, 0}, {1, 2, 3, kErrNotEnoughArguments}, {4, 2, 3, kErrTooManyArguments}, {3, 2, 3, 0}, {9, 1, 0, 0}};
    // A max of 0 is a real limit when min is 0 too, so one argument is refused. With min 1 and max
    // 0, nine arguments pass: there the upper limit is off.
    for (const Case& c : cases) {
        auto push = [&](ScriptState* s) {
            for (int i = 0; i < c.given; ++i) PushNumber(s, i);
        };
        EXPECT_EQ(Call(push, [&](ScriptState* s) { CheckArgs(s, c.min, c.max); }), c.code)
            << c.given << " " << c.min << " " << c.max;
    }
}

TEST_F(Args, CheckNumberConversions) {
    double got = -1;
    // A nil reads as 0, "$FF" as hexadecimal (15 * 16 + 15 = 255), and spaces around a number are
    // ignored.
    EXPECT_EQ(Call(Push({"nil", "$FF", "#2.5", " 12 "}), [&](ScriptState* s) {
        EXPECT_EQ(CheckNumber(s, 1), 0);
        EXPECT_EQ(CheckNumber(s, 2), 255);
        EXPECT_EQ(CheckNumber(s, 3), 2.5);
        got = CheckNumber(s, 4);
    }), 0);
    EXPECT_EQ(got, 12);
    // Position 3 lies beyond the single argument. A missing argument raises, unlike a nil that is
    // present.
    EXPECT_EQ(Call(Push({"#1"}), [](ScriptState* s) { CheckNumber(s, 3); }), kErrNumberExpected);
    EXPECT_EQ(Errors.argNumber, 3);
    EXPECT_EQ(Call(Push({"abc"}), [](ScriptState* s) { CheckNumber(s, 1); }), kErrNumberExpected);
    EXPECT_EQ(Call(Push({"{}"}), [](ScriptState* s) { CheckNumber(s, 1); }), kErrNumberExpected);
}

// A nil that is present counts as given and yields 0; the default applies at position 2, where
// nothing was passed.
TEST_F(Args, OptionalNumberDefaultsOnlyWhenMissing) {
    EXPECT_EQ(Call(Push({"nil"}), [](ScriptState* s) {
        EXPECT_EQ(OptNumber(s, 1, 1), 0);
        EXPECT_EQ(OptNumber(s, 2, 1), 1);
        EXPECT_EQ(OptInteger(s, 2, -4), -4);
    }), 0);
}

TEST_F(Args, CheckIntegerTruncation) {
    struct Case {
        double x;
        int32_t expected;
    } cases[] = {{4294967295.0, -1}, {-1.7, -1}, {2.9, 2}, {-3e10, INT32_MIN}, {5e9, 705032704}, {1e30, 0}};
    // Fractions are cut toward zero. Large positive values keep their low 32 bits: 5e9 -
    // 4294967296 = 705032704, and 4294967295 becomes -1. The large negative -3e10 stops at
    // INT32_MIN instead of wrapping.
    for (const Case& c : cases) {
        EXPECT_EQ(Call([&](ScriptState* s) { PushNumber(s, c.x); },
                       [&](ScriptState* s) { EXPECT_EQ(CheckInteger(s, 1), c.expected) << c.x; }),
                  0);
    }
}

TEST_F(Args, CheckStringConvertsInPlace) {
    EXPECT_EQ(Call(Push({"#12", "#0.5", "nil"}), [](ScriptState* s) {
        size_t n = 99;
        EXPECT_STREQ(CheckString(s, 1, &n), "12");
        EXPECT_EQ(n, 2u);
        // The conversion replaced the number in its stack slot, so the argument is now a string.
        EXPECT_EQ(TypeAt(s, 1), kTypeString);
        EXPECT_STREQ(CheckString(s, 2), "0.5");
        // A nil gives an empty string of length 0, while the missing fourth argument takes the
        // default.
        EXPECT_STREQ(CheckString(s, 3, &n), "");
        EXPECT_EQ(n, 0u);
        EXPECT_STREQ(OptString(s, 4, "dflt", &n), "dflt");
        EXPECT_EQ(n, 4u);
    }), 0);
    EXPECT_EQ(Call(Push({"{}"}), [](ScriptState* s) { CheckString(s, 1); }), kErrStringExpected);
    EXPECT_EQ(Errors.argNumber, 1);
}

TEST_F(Args, TableAndFunctionChecks) {
    // CheckTable refuses nil, though CheckNumber and CheckString accept it.
    EXPECT_EQ(Call(Push({"nil"}), [](ScriptState* s) { CheckTable(s, 1); }), kErrTableExpected);
    EXPECT_EQ(Call(Push({"{}"}), [](ScriptState* s) { CheckTable(s, 1); }), 0);
    EXPECT_EQ(Call(Push({"{}", "x"}), [](ScriptState* s) { CheckFunction(s, 2); }), kErrFunctionExpected);
    EXPECT_EQ(Errors.argNumber, 2);
}

TEST_F(Args, FieldChecksNameTheField) {
    EXPECT_EQ(Call(Push({"{}"}), [](ScriptState* s) { CheckFieldNumber(s, 1, "width"); }), kErrNumberFieldExpected);
    EXPECT_STREQ(Errors.argText, "width");
    EXPECT_EQ(Call(Push({"{}"}), [](ScriptState* s) { CheckFieldString(s, 1, nullptr, "name"); }), kErrStringFieldExpected);
    EXPECT_STREQ(Errors.argText, "name");
    // A plain number in place of the table is itself taken as the field's value.
    EXPECT_EQ(Call(Push({"#7"}), [](ScriptState* s) { EXPECT_EQ(CheckFieldNumber(s, 1, "w"), 7); }), 0);
}

TEST_F(Args, PercentArguments) {
    struct Case {
        const char* arg;
        bool over;
        int32_t expected;
        ErrorCode code;
    } cases[] = {
        {"50%", false, 100, 0}, {"150%", false, 0, kErrPercentFormat}, {"150%", true, 300, 0}, {"-5%", true, 0, kErrPercentFormat},
        {"abc", false, 0, kErrPercentFormat}, {"12px", false, 12, 0},  {"#7.9", false, 7, 0},   {"nil", false, 0, 0},
        {"{}", false, 0, kErrStringOrNumberExpected}, {"0x10%", false, 0, 0}, {"0x50", false, 0, 0}, {"inf%", false, 0, kErrPercentFormat}, {"1e1%", false, 20, 0}, {" 25 %", false, 25, 0},
    };
    // Percentages are taken of 200, so "50%" gives 100, and over admits "150%" as 300 but still
    // not "-5%". Without a '%' right after the number the value is used as it is: "12px" gives 12
    // and " 25 %" gives 25. Parsing is decimal, so "0x10%" stops at the x and gives 0, while
    // "1e1%" is 10 percent, 20.
    for (const Case& c : cases) {
        int32_t got = -1;
        EXPECT_EQ(Call(Push({c.arg}), [&](ScriptState* s) { got = CheckPercent(s, 1, 200, c.over); }), c.code) << c.arg;
        // In rows that raise, expected is a filler and got keeps its -1.
        if (c.code == 0) {
            EXPECT_EQ(got, c.expected) << c.arg;
        }
    }
}

TEST_F(Args, CallbackResultsNeverRaise) {
    EXPECT_EQ(Call(Push({"{}", "#3"}), [](ScriptState* s) {
        // Errors come back through e and the body carries on, so the call as a whole returns 0.
        // Success writes 0 to e, which clears the code left by the failure before it.
        ErrorCode e = -1;
        EXPECT_EQ(ResultNumber(s, 1, &e), 0);
        EXPECT_EQ(e, kErrCallbackNumber);
        EXPECT_EQ(ResultNumber(s, 2, &e), 3);
        EXPECT_EQ(e, 0);
        size_t n;
        EXPECT_EQ(ResultString(s, 1, &n, &e), nullptr);
        EXPECT_EQ(e, kErrCallbackString);
        EXPECT_STREQ(ResultString(s, 2, &n, &e), "3");
        EXPECT_EQ(e, 0);
    }), 0);
}

}  // namespace
}  // namespace kal::test
