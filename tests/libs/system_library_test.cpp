// The system library's commands that need no platform: types, lists,
// iteration, metatables, raw access, error control, debugging output,
// the collector, versions and the program's settings record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "libs/script_fixture.h"
#include "runtime/error_state.h"
#include "runtime/player_state.h"

namespace kal::test {
namespace {

// Unlike an expression for Eval, this is a whole script with its own out() calls, so the expected
// output keeps the line feed of each call.
struct Case {
    const char* script;
    const char* output;
};

class SystemScripts : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SystemScripts, PrintWhatTheyShould) {
    EXPECT_EQ(Run(GetParam().script), GetParam().output) << GetParam().script;
    EXPECT_EQ(code, kOk) << GetParam().script;
}

// IIf takes Nil, 0, "" and "0" as false. RawEqual compares without converting, so "1" and 1
// differ, and two tables are equal only if they are the same table.
const Case kValues[] = {
    {"out(GetType(Nil), GetType(1), GetType(\"s\"), GetType({}), GetType(GetType))\n", "0 2 3 4 5\n"},
    {"out(IIf(1, \"a\", \"b\"), IIf(0, \"a\", \"b\"), IIf(\"\", \"a\", \"b\"), IIf(\"0\", \"a\", \"b\"), IIf(Nil, 1, 2))\n",
     "a b b a 2\n"},
    {"t = {}\nout(RawEqual(t, t), RawEqual(t, {}), RawEqual(1, 1), RawEqual(\"1\", 1), RawEqual(Nil, 0))\n",
     "1 0 1 0 0\n"},
    {"out(GetErrorName(1089), GetErrorName(1014))\n", "Division by zero! Not enough arguments!\n"},
    {"v = GetVersion()\nout(v.application, v.version, v.version_date, v.kernel, v.kernel_date, v.beta, v.platform)\n",
     "KalimbraPlayer 3.0 26.01.08 3.0 26.01.08 1 Win32\n"},
    {"OpenCatalog(\"app.catalog\", 2)\nout(GetCatalogString(3, \"Hello\"))\nCloseCatalog()\n", "Hello\n"},
};
INSTANTIATE_TEST_SUITE_P(Values, SystemScripts, ::testing::ValuesIn(kValues));

// A list counts from key 0 up to the first gap: setting t[4] while t[3] is missing leaves
// ListItems at 3, and Unpack stops at a Nil. Positions past the end are brought back into the
// list, so inserting at 10 into three items appends at key 3, and removing at 99 takes the last
// item. Removing from an empty list returns no value, which out() shows as a blank line. Sort
// ignores case and puts the empty string and "0" behind the letters.
const Case kLists[] = {
    {"t = {10, 20, 30}\nout(ListItems(t), ListItems({}))\nt[4] = 1\nout(ListItems(t))\n", "3 0\n3\n"},
    {"t = {1, 2, 3}\nInsertItem(t, 9, 10)\nout(ListItems(t), t[3])\nInsertItem(t, 0, 0)\nout(Unpack(t))\n"
     "InsertItem(t, 5, 2)\nout(Unpack(t))\nInsertItem(t, 7)\nout(Unpack(t))\n",
     "4 9\n0 1 2 3 9\n0 1 5 2 3 9\n0 1 5 2 3 9 7\n"},
    {"t = {1, 2, 3, 4}\nout(RemoveItem(t, 1), Unpack(t))\nout(RemoveItem(t), Unpack(t))\n"
     "out(RemoveItem(t, 99), ListItems(t))\nout(RemoveItem({}))\nout(RawGet(t, 1))\n",
     "2 1 3 4\n4 1 3\n3 1\n\nnil\n"},
    {"t = {3, 1, 2}\nSort(t)\nout(Unpack(t))\nt = {\"b\", \"A\", \"c\"}\nSort(t)\nout(Unpack(t))\n",
     "1 2 3\nA b c\n"},
    {"t = {\"ab\", \"a\", \"B\", \"b\", \"\", \"0\"}\nSort(t)\nout(Unpack(t))\nt = {}\nSort(t)\nout(ListItems(t))\n",
     "a ab B b  0\n0\n"},
    {"t = {2.5, -1, 2.5, 1e10, 0}\nSort(t)\nout(Unpack(t))\n", "-1 0 2.5 2.5 10000000000\n"},
    // NaN never trades places with a neighbour, so it splits the list.
    {"nan = Sqrt(-1)\nt = {3, 1, nan, 2, 0}\nSort(t)\nout(t[0], t[1], t[2] = t[2], t[3], t[4])\n", "1 3 0 0 2\n"},
    {"out(Unpack({}))\nout(Unpack({\"x\", Nil, \"y\"}))\n", "\nx\n"},
};
INSTANTIATE_TEST_SUITE_P(Lists, SystemScripts, ::testing::ValuesIn(kLists));

// IPairs has two forms. With a table alone it returns the function, the table and the start key
// -1; with a key as well it returns the next key and its value, or nothing at the end. Key
// 2147483647 has no successor and must end the walk instead of wrapping round; its empty result
// becomes a single nil because another argument follows. The Pairs case adds up the values, so it
// holds in whatever order the keys are visited.
const Case kIteration[] = {
    {"For i, v In IPairs, {10, 20}, -1\n out(i, v)\nNext\n", "0 10\n1 20\n"},
    {"f, t, i = IPairs({10, 20})\nout(GetType(f), ListItems(t), i)\nout(IPairs({10, 20}, 0))\nout(IPairs({10}, 0))\n",
     "5 2 -1\n1 20\n\n"},
    {"out(IPairs({1}, 2147483647), IPairs({1}, -1))\n", "nil 0 1\n"},
    {"n = 0\nt = {a = 1, b = 2, 5}\nFor k, v In Pairs(t)\n n = n + v\nNext\nout(n)\n", "8\n"},
    // A bare table steps with the global next, which is NextItem.
    {"t = {10, 20, 30}\nFor k, v In t\n out(k, v)\nNext\n", "1 20\n2 30\n0 10\n"},
    {"f, t, k = Pairs({7})\nout(GetType(f), k)\nout(NextItem({7}))\nout(NextItem({7}, 0))\n", "5 nil\n0 7\nnil\n"},
};
INSTANTIATE_TEST_SUITE_P(Iteration, SystemScripts, ::testing::ValuesIn(kIteration));

// The raw commands go past the handlers. RawGet finds nothing where __index would answer, and
// RawSet stores "b" without calling __newindex, so log still holds just "a"; it also returns the
// table, which the nested RawGet relies on. Once x is stored in the table itself, __index is no
// longer asked for it. A __metatable field is handed out in place of the real metatable.
const Case kMetatables[] = {
    {"mt = {}\nt = SetMetaTable({}, mt)\nout(RawEqual(GetMetaTable(t), mt), GetType(GetMetaTable({})))\n"
     "SetMetaTable(t, Nil)\nout(GetType(GetMetaTable(t)))\n",
     "1 0\n0\n"},
    {"t = SetMetaTable({}, {__metatable = \"locked\"})\nout(GetMetaTable(t))\n", "locked\n"},
    {"t = SetMetaTable({}, {__index = Function(t, k) Return k .. \"!\" EndFunction})\n"
     "out(t.x, RawGet(t, \"x\"))\nRawSet(t, \"x\", 5)\nout(t.x, RawGet(t, \"x\"))\n",
     "x! nil\n5 5\n"},
    {"log = \"\"\nt = SetMetaTable({}, {__newindex = Function(t, k, v) log = log .. k EndFunction})\n"
     "t.a = 1\nout(log, RawGet(RawSet(t, \"b\", 2), \"b\"), log)\n",
     "a 2 a\n"},
};
INSTANTIATE_TEST_SUITE_P(Metatables, SystemScripts, ::testing::ValuesIn(kMetatables));

// Reading the last error does not clear it, so a and b are both 1089, but the next command that
// succeeds sets it back to 0, as StrLen("") does. A failed command returns no value, so x is Nil
// after Rnd(0). End() stops the script with kOk, unlike an error.
const Case kErrorControl[] = {
    {"ExitOnError(0)\nDiv(1, 0)\na = GetLastError()\nb = GetLastError()\nStrLen(\"\")\nout(a, b, GetLastError())\n",
     "1089 1089 0\n"},
    {"ExitOnError(0)\nError(\"my text\")\nout(GetLastError(), GetErrorName(1238))\n", "1238 my text\n"},
    {"out(1)\nEnd()\nout(2)\n", "1\n"},
    {"ExitOnError(0)\nx = Rnd(0)\nout(GetType(x))\nExitOnError(1)\nout(GetLastError())\n", "0\n0\n"},
};
INSTANTIATE_TEST_SUITE_P(ErrorControl, SystemScripts, ::testing::ValuesIn(kErrorControl));

struct ErrorCase {
    const char* script;
    ErrorCode code;
    int argument;  // Errors.argNumber, or 0 when the code has no placeholder
};

class SystemErrors : public ScriptTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SystemErrors, StopTheScriptWithTheirCode) {
    Run(std::string(GetParam().script) + "\nout(\"not reached\")\n");
    EXPECT_EQ(code, GetParam().code) << GetParam().script;
    if (GetParam().argument) {
        EXPECT_EQ(Errors.argNumber, GetParam().argument) << GetParam().script;
    }
}

// For the timer codes the number is the timer's id, not an argument position: StopTimer(7) expects
// 7. Sort checks types even when there is nothing to compare, so a list holding a single table is
// refused, and strings and numbers may not be mixed in either order.
const ErrorCase kErrors[] = {
    {"Sort({1, \"a\"})", kErrWrongType, 0},
    {"Sort({\"a\", 1})", kErrWrongType, 0},
    {"Sort({{}})", kErrWrongType, 0},
    {"IIf({}, 1, 2)", kErrWrongType, 0},
    {"IIf(IIf, 1, 2)", kErrWrongType, 0},
    {"SetMetaTable({}, 5)", kErrTableOrNilExpected, 0},
    {"SetMetaTable(SetMetaTable({}, {__metatable = 1}), {})", kErrProtectedMetatable, 0},
    {"NextItem({1}, \"nokey\")", kErrInvalidNextKey, 0},
    {"Error(\"stop here\")", kErrScriptMessage, 0},
    {"GetMemoryInfo(2)", kErrWrongUsage, 0},
    {"StopTimer(7)", kErrTimerNotFound, 7},
    {"GetTimer(8)", kErrTimerNotFound, 8},
    {"PauseTimer(9)", kErrTimerNotFound, 9},
    {"ResumeTimer(10)", kErrTimerNotFound, 10},
    {"WaitTimer(11, 10)", kErrTimerNotFound, 11},
    {"StartTimer(1)\nPauseTimer(1)\nWaitTimer(1, 10)", kErrWrongUsage, 0},
    {"ListItems(5)", kErrTableExpected, 1},
    {"InsertItem(\"t\", 1)", kErrTableExpected, 1},
    {"RemoveItem(Nil)", kErrTableExpected, 1},
    {"Unpack(1)", kErrTableExpected, 1},
    {"Pairs(1)", kErrTableExpected, 1},
    {"IPairs(1)", kErrTableExpected, 1},
    {"RawGet(1, 1)", kErrTableExpected, 1},
    {"RawSet(1, 1, 1)", kErrTableExpected, 1},
    {"SetMetaTable(1, {})", kErrTableExpected, 1},
    {"Sort(\"x\")", kErrTableExpected, 1},
    {"NextItem(Nil)", kErrTableExpected, 1},
    {"GetType()", kErrNotEnoughArguments, 0},
    {"End(1)", kErrTooManyArguments, 0},
    {"GetVersion(1)", kErrTooManyArguments, 0},
    {"DebugPrint()", kErrNotEnoughArguments, 0},
    {"InsertItem({}, 1, 2, 3)", kErrTooManyArguments, 0},
    {"Error({})", kErrStringExpected, 1},
};
INSTANTIATE_TEST_SUITE_P(BadArguments, SystemErrors, ::testing::ValuesIn(kErrors));

class SystemCommands : public ScriptTest {};

// A script cannot make such a value, so it is pushed through the machine's interface. Commands are
// looked up under lower-case names here.
TEST_F(SystemCommands, LightUserdataIsNoScriptType) {
    int marker = 0;
    GetGlobal(L, "gettype");
    PushLightPointer(L, &marker);
    ASSERT_EQ(ProtectedCall(L, 1, 1), kOk);
    EXPECT_EQ(ToNumberAt(L, -1), -1);
    GetGlobal(L, "tostring");
    PushLightPointer(L, &marker);
    ASSERT_EQ(ProtectedCall(L, 1, 1), kOk);
    char expected[64];
    // The text of %p depends on the platform, so the expected string is formatted here instead of
    // written out.
    std::snprintf(expected, sizeof expected, "UserData: %p", static_cast<void*>(&marker));
    EXPECT_STREQ(ToStringAt(L, -1), expected);
    SetTop(L, 0);
}

// The percent sign is followed by a space and an f, which printf would read as a conversion if the
// text were used as a format string.
TEST_F(SystemCommands, ErrorShowsExactlyTheTextInTheReport) {
    Run("Error(\"Disk 50% full\")\n");
    EXPECT_EQ(code, kErrScriptMessage);
    EXPECT_STREQ(Errors.argText, "Disk 50% full");
}

// With 999 items every value reaches Max, whose answer 998 is the last one. With 3000 the command
// must fail with a stack overflow error instead of writing past the stack.
TEST_F(SystemCommands, UnpackRefusesMoreResultsThanACommandMayReturn) {
    EXPECT_EQ(Run("t = {}\nFor i = 0 To 998\n t[i] = i\nNext\nout(ListItems(t), Max(Unpack(t)))\n"), "999 998\n");
    EXPECT_EQ(code, kOk);
    Run("t = {}\nFor i = 0 To 2999\n t[i] = i\nNext\nx = Unpack(t)\n");
    EXPECT_EQ(code, kErrStackOverflow);
}

// 7919 shares no factor with 20000, so the products modulo 20000 give each number from 0 to 19999
// exactly once, and after sorting t[i] must equal i. The short list checks stability: letters that
// differ only in case count as equal and keep their order, so b, B, a, b, A becomes a A b B b.
TEST_F(SystemCommands, SortOfManyItemsIsAscendingAndStable) {
    EXPECT_EQ(Run("t = {}\nFor i = 0 To 19999\n t[i] = (i * 7919) % 20000\nNext\nSort(t)\nok = 1\n"
                  "For i = 0 To 19999\n If t[i] <> i Then ok = 0\nNext\nout(ok)\n"
                  "s = {\"b\", \"B\", \"a\", \"b\", \"A\"}\nSort(s)\nout(Unpack(s))\n"),
              "1\na A b B b\n");
}

TEST_F(SystemCommands, DebugPrintWritesEachValueThroughToString) {
    // These commands write to the process's standard output and not through out(), so Run's return
    // value would not show their text.
    testing::internal::CaptureStdout();
    Run("DebugPrint(\"50%d\", 1.5, Nil, SetMetaTable({}, {__tostring = Function() Return \"obj\" EndFunction}))\n"
        "DebugStr(\"a\")\nDebugVal(2)\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "50%d 1.5 Nil obj\na\n2\n");
    EXPECT_EQ(code, kOk);
}

// The setting outlives the run that made it, so the test can read TraceCalls between two runs on
// the same machine. The fixture's TearDown sets it back to 0 for the tests that follow.
TEST_F(SystemCommands, DebugOutputTracesCalls) {
    Run("DebugOutput(1)\n");
    EXPECT_NE(TraceCalls, 0);
    Run("DebugOutput(0)\n");
    EXPECT_EQ(TraceCalls, 0);
}

// Given a number, the command makes it the new limit. Without one it collects and derives the
// limit from what is still in use, which the script accepts anywhere from used to twice used plus
// 1, as the exact amount is not fixed.
TEST_F(SystemCommands, CollectGarbageSetsTheThreshold) {
    EXPECT_EQ(Run("CollectGarbage(4096)\nused, limit = GCInfo()\nout(limit, IIf(used > 0, \"used\", \"none\"))\n"
                  "CollectGarbage()\nused, limit = GCInfo()\nout(limit >= used, limit <= 2 * used + 1)\n"),
              "4096 used\n1 1\n");
}

TEST_F(SystemCommands, GetMemoryInfoReportsFreeMemory) {
    EXPECT_EQ(Run("out(GetMemoryInfo(#CHIPMEMORY) > 0, GetMemoryInfo(#FASTMEMORY) > 0)\n"), "1 1\n");
}

class ProgramSettings : public ScriptTest {
protected:
    // The record must be filled before the base SetUp, because that opens the machine and so calls
    // OnNewState, which registers the record's address.
    void SetUp() override {
        SetPlayerDefaults(&state);
        std::strcpy(state.scriptPath, "/apps/game.kla");
        std::strcpy(state.programPath, "/usr/bin/kalimbra-player");
        ScriptTest::SetUp();
    }
    // The registry holds the address of the record, so a test can change a field between runs and
    // the next run sees it without registering again. A replacement machine gets the same record.
    void OnNewState() override { RegistrySetPointer(L, "clargs", &state); }
    // Links the caller's object itself into the list, without a copy, so it must live as long as
    // the list is used. Name and value point at string literals despite the casts, so nothing may
    // write through them.
    void AddArgument(CustomArgument* a, const char* name, const char* value) {
        a->name = const_cast<char*>(name);
        a->value = const_cast<char*>(value);
        // Walking by the address of the link, not of the node, lets an empty list and a filled one
        // be extended by the same assignment.
        CustomArgument** tail = &state.customArguments;
        while (*tail) tail = &(*tail)->next;
        *tail = a;
    }
    PlayerState state{};
};

TEST_F(ProgramSettings, GetCommandLineListsTheCustomArguments) {
    EXPECT_EQ(Run("t, n = GetCommandLine()\nout(n, ListItems(t))\n"), "0 0\n");
    CustomArgument level, fast;
    AddArgument(&level, "level", "3");
    AddArgument(&fast, "fast", nullptr);
    EXPECT_EQ(Run("t, n = GetCommandLine()\nout(n, t[0].arg, t[0].param, t[1].arg, \"[\" .. t[1].param .. \"]\")\n"),
              "2 level 3 fast []\n");
    // The two arguments are locals that end with this function, before TearDown runs, so the list
    // must let go of them here.
    state.customArguments = nullptr;
}

TEST_F(ProgramSettings, GetProgramInfoTellsTheKindOfFile) {
    EXPECT_EQ(Run("out(GetProgramInfo())\n"), "0 /apps/game.kla /usr/bin/kalimbra-player\n");
    state.isApplet = true;
    EXPECT_EQ(Run("out(GetProgramInfo())\n"), "1 /apps/game.kla /usr/bin/kalimbra-player\n");
    // A nonzero offset outranks isApplet: the kind changes from 1 to 2, and the separate script
    // path is no longer returned, just the program's path.
    state.appletOffset = 4096;
    EXPECT_EQ(Run("out(GetProgramInfo())\n"), "2 /usr/bin/kalimbra-player\n");
}

}  // namespace
}  // namespace kal::test
