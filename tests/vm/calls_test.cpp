// Calls and errors: limits, the command error rule, the position and name
// an error records, varargs, tail calls, label gosubs, the line hook and
// the call trace.
#include <cstring>

#include "commands/command_list.h"
#include "commands/registration.h"
#include "runtime/error_state.h"
#include "vm_fixture.h"

namespace kal::test {
namespace {

using Calls = VmTest;

// A command fails by returning an error code in the place where ReturnTwo returns the number of
// results it pushed.
int FailWith1041(ScriptState*) { return kErrObjectNotFound; }
int ReturnTwo(ScriptState* L) {
    PushNumber(L, 1);
    PushNumber(L, 2);
    return 2;
}
int QueryLastError(ScriptState* L) {
    PushNumber(L, Errors.lastCommandError);
    return 1;
}

// Names are registered in mixed case, but the programs below fetch them as lower-case globals such
// as "setfont". The null entry ends the table.
const CommandEntry kTestCommands[] = {
    {"SetFont", FailWith1041}, {"ReturnTwo", ReturnTwo}, {"GetLastError", QueryLastError}, {nullptr, nullptr}};

// OpenLibrary makes the commands callable, the command table supplies the names that errors
// report, and the last call marks GetLastError as the query, which may run without resetting the
// error it reads.
void RegisterTestCommands(ScriptState* L) {
    OpenLibrary(L, kTestCommands);
    RegisterCommandTable(kTestCommands, "test");
    SetErrorQueryCommand(L, QueryLastError);
}

// f calls itself through its global until the frames run out. In these listings the second operand
// of CALL is the number of arguments plus one and the third the number of results plus one, so
// CALL r0 1 1 passes and keeps nothing; a 0 leaves the count open.
TEST_F(Calls, EndlessScriptRecursionOverflowsTheFrames) {
    ASSERT_EQ(Run(R"(
.function
.registers 2
  .function
  .linedefined 1
  .registers 2
    GET_GLOBAL r0 "f"
    CALL r0 1 1
    RETURN r0 1
  .end
  MAKE_CLOSURE r0 p0
  SET_GLOBAL r0 "f"
  CALL r0 1 1
  RETURN r0 1
.end
)"), kErrStackOverflow);
    // The protected call shrank the frame array again; the machine still works.
    EXPECT_EQ(Run(Main("LOAD_INT r0 5\nSET_GLOBAL r0 \"after\"\nRETURN r0 1")), 0);
    EXPECT_EQ(Number("after"), 5);
}

// Calls its first argument (a function) with no arguments.
int CallArgument(ScriptState* L) {
    // The call consumes the function it runs, so a copy is pushed and the argument itself stays in
    // place.
    PushCopy(L, 1);
    CallFunction(L, 0, 0);
    return 0;
}

// Each round goes from f into the command and back into f through CallFunction, so native and
// script calls nest in turn. Endless nesting of this kind must also end in an ordinary error code.
TEST_F(Calls, NativeToScriptNestingIsLimited) {
    PushCommand(L, CallArgument, 0);
    SetGlobal(L, "callit");
    ASSERT_EQ(Run(R"(
.function
.registers 3
  .function
  .linedefined 1
  .registers 3
    GET_GLOBAL r0 "callit"
    GET_GLOBAL r1 "f"
    CALL r0 2 1
    RETURN r0 1
  .end
  MAKE_CLOSURE r0 p0
  SET_GLOBAL r0 "f"
  CALL r0 1 1
  RETURN r0 1
.end
)"), kErrStackOverflow);
}

TEST_F(Calls, CommandErrorWithTrappingNamesTheRegisteredCommandAndLine) {
    RegisterTestCommands(L);
    ASSERT_EQ(Run(Main(".line 7\nLOAD_INT r1 1\n.line 8\nGET_GLOBAL r0 \"setfont\"\nCALL r0 1 1\n.line 9\nRETURN r0 1")),
              kErrObjectNotFound);
    EXPECT_STREQ(Errors.currentCommand, "SetFont");
    EXPECT_EQ(Errors.currentLine, 8);
    EXPECT_EQ(Errors.lastCommandError, kErrObjectNotFound);
    EXPECT_TRUE(AbortIsRequested(L));
}

// With trapping off, a failing command gives no results and the script goes on. r0 held the
// command itself before the call, so a nil in "result" shows that the missing result was filled
// in. Asking for the error twice gives the same code, while a successful ReturnTwo in between sets
// it back to 0.
TEST_F(Calls, CommandErrorWithoutTrappingContinuesWithNoResults) {
    RegisterTestCommands(L);
    Errors.trapping = false;
    ASSERT_EQ(Run(Main(R"(
        LOAD_INT r0 5
        GET_GLOBAL r0 "setfont"
        CALL r0 1 2
        SET_GLOBAL r0 "result"
        GET_GLOBAL r1 "getlasterror"
        CALL r1 1 2
        SET_GLOBAL r1 "first"
        GET_GLOBAL r1 "getlasterror"
        CALL r1 1 2
        SET_GLOBAL r1 "second"
        GET_GLOBAL r1 "returntwo"
        CALL r1 1 1
        GET_GLOBAL r1 "getlasterror"
        CALL r1 1 2
        SET_GLOBAL r1 "afterother"
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Type("result"), kTypeNil);
    EXPECT_EQ(Number("first"), kErrObjectNotFound);
    EXPECT_EQ(Number("second"), kErrObjectNotFound);  // GetLastError does not reset it
    EXPECT_EQ(Number("afterother"), 0);
    EXPECT_TRUE(CurrentCommandIsNone());
    EXPECT_EQ(Errors.currentLine, -1);
    EXPECT_FALSE(AbortIsRequested(L));
}

TEST_F(Calls, MachineErrorInsideANamedFunctionNamesIt) {
    ASSERT_EQ(Run(R"(
.function
.registers 2
  .function
  .linedefined 3
  .registers 2
  .line 4
    LOAD_INT r0 1
    DIV r0 r0 #0
    RETURN r0 1
  .end
.line 10
  MAKE_CLOSURE r0 p0
  SET_GLOBAL r0 "compute"
  GET_GLOBAL r1 "compute"
  CALL r1 1 1
  RETURN r0 1
.end
)"), kErrDivisionByZero);
    EXPECT_STREQ(Errors.currentCommand, "compute");
    EXPECT_EQ(Errors.currentLine, 4);
}

TEST_F(Calls, ErrorInMainChunkNamesNothing) {
    ASSERT_EQ(Run(Main(".line 3\nLOAD_INT r0 1\nDIV r0 r0 #0\nRETURN r0 1")), kErrDivisionByZero);
    EXPECT_TRUE(CurrentCommandIsNone());
    EXPECT_EQ(Errors.currentLine, 3);
}

// The nested function is created but not called, so its division never runs. What fails is the ADD
// of the closure to itself.
TEST_F(Calls, UnnamedFunctionIsReportedAsUnnamed) {
    ASSERT_EQ(Run(R"(
.function
.registers 3
  .function
  .linedefined 3
  .registers 2
    LOAD_INT r0 1
    DIV r0 r0 #0
    RETURN r0 1
  .end
  NEW_TABLE r0 0 0
  MAKE_CLOSURE r1 p0
  ADD r2 r1 r1
  RETURN r0 1
.end
)"), kErrWrongOperator);
    // ADD on a function: the error is raised in main itself.
    EXPECT_TRUE(CurrentCommandIsNone());
}

// obj's metatable has __index = the value the main function leaves in
// global "handler" (which is then cleared, so no global names it).
const char* const kIndexThroughHandler = R"(
.function
.registers 4
  .function
  .linedefined 3
  .registers 3
  .line 4
    LOAD_INT r0 1
    DIV r0 r0 #0
    RETURN r0 1
  .end
.line 6
  GET_GLOBAL r0 "mt"
  GET_GLOBAL r1 "handler"
  SET_FIELD r0 "__index" r1
  LOAD_NILS r1 r1
  SET_GLOBAL r1 "handler"
.line 7
  GET_GLOBAL r2 "obj"
  GET_FIELD r3 r2 "x"
  RETURN r0 1
.end
)";

// The metatable is also stored as the global "mt", so that a program can add __index to it later.
// SetMetatableAt takes the metatable off the stack, which leaves the object on top for SetGlobal.
void MakeObjectWithMetatable(ScriptState* L) {
    PushNewTable(L);
    PushNewTable(L);
    PushCopy(L, -1);
    SetGlobal(L, "mt");
    SetMetatableAt(L, -2);
    SetGlobal(L, "obj");
}

TEST_F(Calls, ScriptFunctionWithoutANameIsUnnamed) {
    MakeObjectWithMetatable(L);
    // The handler is the nested function, made before the program runs.
    std::string text = kIndexThroughHandler;
    const std::string global = "GET_GLOBAL r1 \"handler\"";
    // Creating the closure in place of reading the global means the function is never stored under
    // a global name. It is reached through __index alone, so the error has no name to report.
    text.replace(text.find(global), global.size(), "MAKE_CLOSURE r1 p0");
    ASSERT_EQ(Run(text), kErrDivisionByZero);
    EXPECT_STREQ(Errors.currentCommand, "<<unnamed>>");
    EXPECT_EQ(Errors.currentLine, 4);
}

// Here the function is called from a register whose local entry has no name, which gives
// "anonymous", unlike the "<<unnamed>>" of a function reached through __index. The second part
// calls the number 5 from such a register, so there the missing name ends up in the error's
// argument text.
TEST_F(Calls, LocalWithoutANameNamesAnAnonymousFunction) {
    ASSERT_EQ(Run(R"(
.function
.registers 3
.local none 0 9
  .function
  .linedefined 3
  .registers 2
  .line 4
    LOAD_INT r0 1
    DIV r0 r0 #0
    RETURN r0 1
  .end
.line 8
  MAKE_CLOSURE r0 p0
  CALL r0 1 1
  RETURN r0 1
.end
)"), kErrDivisionByZero);
    EXPECT_STREQ(Errors.currentCommand, "anonymous");
    EXPECT_EQ(Errors.currentLine, 4);
    // Starts the second program on a new machine, so that nothing the failed run left in the old
    // one can affect it.
    CloseState(L);
    SetUp();
    ASSERT_EQ(Run(Main(".local none 0 9\nLOAD_INT r0 5\nCALL r0 1 1\nRETURN r0 1")), kErrFunctionNotFound);
    EXPECT_STREQ(Errors.argText, "?\?()");
}

int LookupFails(ScriptState*) { return kErrObjectNotFound; }
const CommandEntry kLookupCommands[] = {{"LookUp", LookupFails}, {nullptr, nullptr}};

TEST_F(Calls, CommandErrorInAMetamethodNamesTheCommand) {
    MakeObjectWithMetatable(L);
    OpenLibrary(L, kLookupCommands);
    RegisterCommandTable(kLookupCommands, "test");
    GetGlobal(L, "lookup");
    SetGlobal(L, "handler");
    ASSERT_EQ(Run(kIndexThroughHandler), kErrObjectNotFound);
    EXPECT_STREQ(Errors.currentCommand, "LookUp");
    EXPECT_EQ(Errors.currentLine, 7);
    EXPECT_EQ(Errors.lastCommandError, kErrObjectNotFound);
}

// The call passes 10, 20 and 30 to a function with one parameter. r0 receives 10, and r1 a table
// with 20 at key 0, 30 at key 1 and the count 2 in "n".
TEST_F(Calls, VarargsCollectExtrasFromKeyZero) {
    ASSERT_EQ(Run(R"(
.function
.registers 6
  .function
  .linedefined 2
  .params 1
  .vararg 1
  .registers 4
    SET_GLOBAL r0 "fixed"
    SET_GLOBAL r1 "extras"
    RETURN r0 1
  .end
  MAKE_CLOSURE r0 p0
  LOAD_INT r1 10
  LOAD_INT r2 20
  LOAD_INT r3 30
  CALL r0 4 1
  GET_GLOBAL r0 "extras"
  GET_FIELD r1 r0 #0
  SET_GLOBAL r1 "e0"
  GET_FIELD r1 r0 #1
  SET_GLOBAL r1 "e1"
  GET_FIELD r1 r0 "n"
  SET_GLOBAL r1 "n"
  RETURN r0 1
.end
)"), 0);
    EXPECT_EQ(Number("fixed"), 10);
    EXPECT_EQ(Number("e0"), 20);
    EXPECT_EQ(Number("e1"), 30);
    EXPECT_EQ(Number("n"), 2);
}

// The function subtracts 1 into r1 before COPY puts the callee into r0, because r0 holds the
// counter until then. TAIL_CALL reuses the frame, so 100000 rounds fit, and the string returned at
// the bottom reaches the first caller.
TEST_F(Calls, TailCallsDoNotGrowTheFrames) {
    // count down from 100000 by tail calls; a plain call would overflow.
    ASSERT_EQ(Run(R"(
.function
.registers 3
  .function
  .linedefined 1
  .params 1
  .registers 3
    TEST_LE 1 r0 #0
    JUMP done
    SUB r1 r0 #1
    GET_GLOBAL r2 "down"
    COPY r0 r2
    TAIL_CALL r0 2 0
    RETURN r0 0
  done:
    LOAD_CONST r1 "bottom"
    RETURN r1 2
  .end
  MAKE_CLOSURE r0 p0
  SET_GLOBAL r0 "down"
  LOAD_CONST r1 #100000
  CALL r0 2 2
  SET_GLOBAL r0 "r"
  RETURN r0 1
.end
)"), 0);
    EXPECT_EQ(String("r"), "bottom");
}

// The open CALL leaves both results from r1 upwards, and STORE_LIST_OPEN stores as many as there
// are, starting at key 0. The second result, 2, is therefore found at key 1.
TEST_F(Calls, MultipleResultsFlowIntoAnOpenCall) {
    RegisterTestCommands(L);
    ASSERT_EQ(Run(Main(R"(
        NEW_TABLE r0 0 0
        GET_GLOBAL r1 "returntwo"
        CALL r1 1 0
        STORE_LIST_OPEN r0 0
        GET_FIELD r1 r0 #1
        SET_GLOBAL r1 "second"
        RETURN r0 1
    )")), 0);
    EXPECT_EQ(Number("second"), 2);
}

// The target is stored relative to the current call. The command returns its argument, and a
// negative value such as -1 or -2 asks for the gosub instead of counting results.
int GosubToLabel(ScriptState* L) {
    GosubTarget = FindLabel(L, "sub") - CurrentCallIndex;
    return static_cast<int>(ToNumberAt(L, 1));
}

TEST_F(Calls, CommandGosubRequestsJumpToTheLabel) {
    PushCommand(L, GosubToLabel, 0);
    SetGlobal(L, "jump");
    // r4 counts how often the sub ran; with -2 the command runs again
    // after the sub returns, so the second call gosubs with -1.
    const char* body = R"(
        LOAD_INT r4 0
        LOAD_CONST r5 #-2
        GET_GLOBAL r0 "jump"
        COPY r1 r5
        CALL r0 2 1
        SET_GLOBAL r4 "runs"
        RETURN r0 1
    sub:
        ADD r4 r4 #1
        LOAD_CONST r5 #-1
        RETURN r0 1 1
    )";
    ASSERT_EQ(LoadText(Main(body)), 0);
    // The label can be set only once the program is loaded. 7 is the index of the ADD after
    // "sub:", as seven instructions, 0 to 6, come before it; adding one there means changing this
    // number.
    SetLabel(L, "SUB", 7);
    ASSERT_EQ(ProtectedCall(L, 0, 0), 0);
    EXPECT_EQ(Number("runs"), 2);
}

// Raising callbackDepth marks the call as a callback. The same failing command that requests an
// abort in a plain run now just returns its code, and the stack is empty again afterwards.
TEST_F(Calls, ErrorInProtectedCallbackUnwindsOnlyToIt) {
    RegisterTestCommands(L);
    ASSERT_EQ(LoadText(Main("GET_GLOBAL r0 \"setfont\"\nCALL r0 1 1\nRETURN r0 1")), 0);
    ++Errors.callbackDepth;
    EXPECT_EQ(ProtectedCall(L, 0, 0), kErrObjectNotFound);
    --Errors.callbackDepth;
    EXPECT_FALSE(AbortIsRequested(L));  // callbacks do not abort the script
    EXPECT_EQ(GetTop(L), 0);
}

// The hook is a plain function and is given no pointer to the test's data, so it reaches the
// vector through this global, which must be set before the program runs.
std::vector<int>* g_lines;
void RecordLine(ScriptState*, int line) { g_lines->push_back(line); }

TEST_F(Calls, LineHookRunsOnNewLinesAndLoops) {
    std::vector<int> lines;
    g_lines = &lines;
    ASSERT_EQ(LoadText(Main(R"(
    .line 1
        LOAD_INT r0 0
        LOAD_INT r1 1
    .line 2
        LOAD_INT r2 3
        LOAD_INT r3 1
        JUMP check
    .line 3
    body:
        ADD r0 r0 r1
    .line 2
    check:
        NUM_FOR_LOOP r1 body
    .line 4
        RETURN r0 1
    )")), 0);
    SetLineHook(L, RecordLine);
    ASSERT_EQ(ProtectedCall(L, 0, 0), 0);
    // The first event only records positions; then each new line and each
    // jump back to an earlier position calls the hook.
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 2, 3, 2, 4}));
}

// The trace shows the lower-case name the script used, not the registered ReturnTwo. CALL r0 3 1
// passes two arguments, printed with position and type, strings in quotes, and a space follows the
// last one.
TEST_F(Calls, TraceListsNativeCallArguments) {
    RegisterTestCommands(L);
    TraceCalls = 1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run(Main("GET_GLOBAL r0 \"returntwo\"\nLOAD_INT r1 7\nLOAD_CONST r2 \"hi\"\nCALL r0 3 1\nRETURN r0 1")), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Now calling returntwo() with arguments #1=(NUMBER)7 #2=(STRING)\"hi\" \n");
}

}  // namespace
}  // namespace kal::test
