// The string buffer's flushing rule, references, registration of commands,
// constants and labels, and calling a command by name.
#include <gtest/gtest.h>

#include <string>

#include "commands/call_command.h"
#include "commands/command_list.h"
#include "commands/library_list.h"
#include "startup/player_libraries.h"
#include "commands/references.h"
#include "commands/registration.h"
#include "commands/string_buffer.h"
#include "runtime/error_state.h"
#include "vm/api.h"

namespace kal::test {
namespace {

// Tests the helpers that commands are built on, working directly on the stack of a fresh script
// state. Indices are mostly absolute, so the order of pushes matters, and the closing GetTop
// checks show what a helper leaves behind. The list of command libraries is kept outside the
// script state, so it is cleared both before and after each test; otherwise libraries registered
// by one test would be counted in the next.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        ResetErrorState();
        ClearCommandLibraries();
        L = OpenState();
    }
    void TearDown() override {
        CloseState(L);
        ClearCommandLibraries();
    }
    ScriptState* L = nullptr;
};

TEST_F(Commands, StringBufferKeepsLongPiecesAtTheBottom) {
    StringBuffer b;
    BufferInit(L, &b);
    std::string expected;
    // Makes 1537 characters: three full pieces of 512 go to the stack and one character stays in
    // the buffer.
    for (int i = 0; i < 3 * 512 + 1; ++i) {
        char c = static_cast<char>('a' + i % 26);
        BufferAddChar(&b, c);
        expected += c;
    }
    // Three flushes: [512], [1024] (joined), [1024, 512].
    ASSERT_EQ(GetTop(L), 2);
    EXPECT_EQ(StringLengthAt(L, 1), 1024u);
    EXPECT_EQ(StringLengthAt(L, 2), 512u);
    // With the one character left over, these 512 make 513, enough for a fourth flush. One 'z'
    // remains, then "!" joins it, so the result is 2048 + 2 = 2050 characters long.
    std::string more(512, 'z');
    BufferAddLString(&b, more.data(), more.size());
    expected += more;
    BufferAddString(&b, "!");
    expected += "!";
    // The fourth flush joins all three: [2048].
    EXPECT_EQ(GetTop(L), 1);
    BufferPushResult(&b);
    ASSERT_EQ(GetTop(L), 1);
    EXPECT_EQ(std::string(ToStringAt(L, -1), StringLengthAt(L, -1)), expected);
}

TEST_F(Commands, StringBufferStaysShallowForLongInput) {
    StringBuffer b;
    BufferInit(L, &b);
    std::string chunk(1000, 'q');
    for (int i = 0; i < 2000; ++i) {
        BufferAddLString(&b, chunk.data(), chunk.size());
        // Unjoined, 2000000 bytes in pieces of 512 would take over 3900 stack slots. Joining has
        // to hold the depth to 12 after every addition, not just at the end.
        ASSERT_LE(GetTop(L), 12);
    }
    BufferPushResult(&b);
    EXPECT_EQ(StringLengthAt(L, -1), 2000000u);
}

TEST_F(Commands, ReferencesReuseFreedKeys) {
    PushNewTable(L);
    const int t = 1;
    PushNil(L);
    // A nil gets the fixed reference -1 and uses up no key, so the first real one below is still
    // 3.
    EXPECT_EQ(MakeReference(L, t), -1);
    PushString(L, "a");
    int r1 = MakeReference(L, t);
    PushString(L, "b");
    int r2 = MakeReference(L, t);
    PushString(L, "c");
    int r3 = MakeReference(L, t);
    EXPECT_EQ(r1, 3);  // keys 1 and 2 are reserved
    EXPECT_EQ(r2, 4);
    EXPECT_EQ(r3, 5);
    // Frees 4 while 3 and 5 stay in use. The next reference takes 4 again, and the one after finds
    // no freed key and moves on to 6.
    FreeReference(L, t, r2);
    FreeReference(L, t, -1);  // ignored
    PushString(L, "d");
    EXPECT_EQ(MakeReference(L, t), r2);
    PushString(L, "e");
    EXPECT_EQ(MakeReference(L, t), 6);
    RawGetIndex(L, t, r2);
    EXPECT_STREQ(ToStringAt(L, -1), "d");
    // What remains is the table and the "d" just read: MakeReference took each value off the
    // stack.
    EXPECT_EQ(GetTop(L), 2);
}

TEST_F(Commands, ListLengthPrefersTheNField) {
    PushNewTable(L);
    PushString(L, "n");
    PushNumber(L, 7);
    RawSetAt(L, 1);
    EXPECT_EQ(GetListLength(L, 1), 7);
    // With a numeric "n" present, the new length is written to that field, as the raw read below
    // shows.
    SetListLength(L, 1, 9);
    PushString(L, "n");
    RawGetAt(L, 1);
    EXPECT_EQ(ToNumberAt(L, -1), 9);
    // Leaves the first table alone on the stack, so the next one is at index 2.
    Pop(L, 1);
    PushNewTable(L);  // no "n": counts keys 1, 2, ... then uses the side table
    PushNumber(L, 1);
    RawSetIndex(L, 2, 1);
    PushNumber(L, 1);
    RawSetIndex(L, 2, 2);
    EXPECT_EQ(GetListLength(L, 2), 2);
    SetListLength(L, 2, 40);
    // The stored length wins over counting, which would still find 2 elements.
    EXPECT_EQ(GetListLength(L, 2), 40);
    PushNewTable(L);  // an "n" that is a text, even a numeric one, is not the length
    PushString(L, "n");
    PushString(L, "5");
    RawSetAt(L, 3);
    PushNumber(L, 1);
    RawSetIndex(L, 3, 1);
    EXPECT_EQ(GetListLength(L, 3), 1);
    SetListLength(L, 3, 6);
    EXPECT_EQ(GetListLength(L, 3), 6);
    PushString(L, "n");
    RawGetAt(L, 3);
    EXPECT_STREQ(ToStringAt(L, -1), "5");  // the side table took the length
}

// Reports failure by returning the code, while NeedsTwo raises it. CallCommand has to give its
// caller the code in both cases.
int Fail1041(ScriptState*) { return kErrObjectNotFound; }
int NeedsTwo(ScriptState* L) {
    if (GetTop(L) < 2) RaiseError(L, kErrNotEnoughArguments);
    return 0;
}

const CommandEntry kCommands[] = {{"SetFont", Fail1041}, {"NeedsTwo", NeedsTwo}, {nullptr, nullptr}};
// An entry with a text is a string constant, and one with a null text is a number. A null name
// ends the table.
const ConstantEntry kConstants[] = {{"MODE_READ", nullptr, 1005}, {"GREETING", "hi", 0}, {nullptr, nullptr, 0}};

// Scripts see the lower-case global alone, so "SetFont" is nil as a global. LookupCommandName
// ignores case and gives back the spelling from the table. The closing null entry is not counted
// as a command.
TEST_F(Commands, RegistrationUsesLowerCaseGlobalsAndKeepsProperNames) {
    OpenLibrary(L, kCommands);
    RegisterCommandTable(kCommands, "test");
    GetGlobal(L, "setfont");
    EXPECT_EQ(TypeAt(L, -1), kTypeFunction);
    GetGlobal(L, "SetFont");
    EXPECT_EQ(TypeAt(L, -1), kTypeNil);
    EXPECT_STREQ(LookupCommandName("SETFONT"), "SetFont");
    EXPECT_EQ(LookupCommandName("nosuch"), nullptr);
    ASSERT_EQ(CommandLibraryCount(), 1u);
    EXPECT_STREQ(CommandLibraryAt(0).name, "test");
    EXPECT_EQ(CommandCount(CommandLibraryAt(0).commands), 2u);
}

TEST_F(Commands, ConstantsAndLabels) {
    RegisterConstants(L, kConstants);
    double n = 0;
    const char* text = nullptr;
    // Lookup ignores case. A numeric constant fills n and text stays null; a string constant is
    // returned through text.
    ASSERT_TRUE(FindConstant(L, "Mode_Read", &text, &n));
    EXPECT_EQ(n, 1005);
    EXPECT_EQ(text, nullptr);
    ASSERT_TRUE(FindConstant(L, "greeting", &text, &n));
    EXPECT_STREQ(text, "hi");
    EXPECT_FALSE(FindConstant(L, "absent", &text, &n));
    // Asking before ResetLabels is allowed and gives -1, the same answer as for an unknown label.
    EXPECT_EQ(FindLabel(L, "start"), -1);  // no table yet
    ResetLabels(L);
    SetLabel(L, "Start", 12);
    EXPECT_EQ(FindLabel(L, "START"), 12);
    EXPECT_EQ(FindLabel(L, "other"), -1);
    EXPECT_EQ(GetTop(L), 0);
}

TEST_F(Commands, PlayerLibrariesOpenInOrder) {
    EXPECT_EQ(OpenPlayerLibraries(L), 0);
    EXPECT_EQ(GetTop(L), 0);
    ASSERT_EQ(CommandLibraryCount(), kPlayerLibraryCount);
    // The loop below reads one name per library, so this list must grow and keep its order
    // together with the player's libraries.
    const char* order[] = {"string", "math", "graphics", "draw", "moveobject", "dos", "event", "system", "layers",
                           "text", "anim", "display", "sound", "brush", "bgpic", "transitionfx", "sprite", "memblock"};
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) EXPECT_STREQ(CommandLibraryAt(i).name, order[i]);
    double v;
    EXPECT_FALSE(LookupPlayerConstant("NO_SUCH_CONSTANT", &v));
}

// Copies the arguments to globals, where the test can still read them after the command has
// returned. The fourth argument is a table, of which the field "w" is kept.
int RecordArgs(ScriptState* L) {
    PushCopy(L, 1);
    SetGlobal(L, "a1");
    PushCopy(L, 2);
    SetGlobal(L, "a2");
    PushCopy(L, 3);
    SetGlobal(L, "a3");
    PushString(L, "w");
    GetTable(L, 4);
    SetGlobal(L, "w");
    return 0;
}

TEST_F(Commands, CallCommandPassesArgumentsAndReturnsTheCode) {
    const CommandEntry table[] = {{"LoadBrush", RecordArgs}, {nullptr, nullptr}};
    OpenLibrary(L, table);
    OpenLibrary(L, kCommands);
    // -1 and 4294967295 share the same 32 bits, so this pair shows that signed and unsigned
    // arguments reach the command as different numbers.
    std::vector<CommandArg> args = {CommandArg::Signed(-1), CommandArg::Unsigned(4294967295u),
                                    CommandArg::Text("pic.png"), CommandArg::Table({{"w", false, 64, ""}})};
    EXPECT_EQ(CallCommand(L, "LoadBrush", args), 0);
    GetGlobal(L, "a1");
    EXPECT_EQ(ToNumberAt(L, -1), -1);
    GetGlobal(L, "a2");
    EXPECT_EQ(ToNumberAt(L, -1), 4294967295.0);
    GetGlobal(L, "a3");
    EXPECT_STREQ(ToStringAt(L, -1), "pic.png");
    GetGlobal(L, "w");
    EXPECT_EQ(ToNumberAt(L, -1), 64);
    // Drops the four globals read above, so the last GetTop measures only what the failing calls
    // leave behind.
    SetTop(L, 0);
    EXPECT_EQ(CallCommand(L, "SetFont", {}), kErrObjectNotFound);
    // Without a protected call around it a raised error becomes the code.
    EXPECT_EQ(CallCommand(L, "NeedsTwo", {CommandArg::Signed(1)}), kErrNotEnoughArguments);
    // A name with no command behind it gives an error code as well, and nothing stays on the stack
    // after any of the three failures.
    EXPECT_EQ(CallCommand(L, "Missing", {}), kErrFunctionNotFound);
    EXPECT_EQ(GetTop(L), 0);
}

}  // namespace
}  // namespace kal::test
