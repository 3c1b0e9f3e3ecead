/*
 * Feeds command lines through ParseCommandText and ApplyOptions and checks the error codes and the
 * settings that reach PlayerState. Parsed runs both steps in its constructor, the second only if
 * the first succeeds, and owns what they allocate until it is destroyed. The remaining tests call
 * BuildCommandText, which turns an argument vector into such a text, and ParseOptionNumber, which
 * reads numeric option values, directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/memory.h"
#include "startup/options.h"

namespace kal {
namespace {

// Parses and applies a command-line text the way InitPlayer does.
struct Parsed {
    // Both codes start at 0, and apply stays there when parsing fails because ApplyOptions is then
    // not called.
    ErrorCode parse = 0;
    ErrorCode apply = 0;
    PlayerState state{};
    OptionValues values;

    explicit Parsed(const std::string& text) {
        // These values differ from a zeroed state so that a test can see an option change them:
        // -OWNSCREEN, for one, must turn windowed off.
        state.windowed = true;
        state.pictureX = kPosCenter;
        state.exeType = ExeType::Win32;
        char* buf = static_cast<char*>(AllocZeroed(kParseBufferSize));
        // strncpy adds no terminator when the text fills its limit. The zeroed buffer and the
        // limit of one byte less than its size guarantee one.
        std::strncpy(buf, text.c_str(), kParseBufferSize - 1);
        parse = ParseCommandText(buf, &state, &values);
        if (parse == kOk) apply = ApplyOptions(&state, &values);
    }
    // Strings reached through state or values are gone after this, so tests read them while the
    // object lives. A Parsed must not be copied, since both copies would free the same pointers.
    ~Parsed() {
        FreeOptionValues(&values);
        FreeCustomArguments(&state);
        FreeMem(state.backfillBrushFile);
    }
    ErrorCode result() const { return parse ? parse : apply; }
};

// An unquoted -10 is taken for an option, which leaves -PICXPOS without its value. The cases with
// two errors pin down the order of application: a bad MASTERVOLUME is reported before a bad
// EXETYPE, but EXETYPE before PICTRANS, and swapping -DEPTH and -BACKFILL in the text does not
// change the result.
TEST(CommandLine, ResultCodes) {
    struct Case {
        const char* text;
        ErrorCode expected;
    } cases[] = {
        {"", kErrNoScriptFile},
        {"-WINDOW", kErrNoScriptFile},
        {"applet.kla", 0},
        {"-WINDOW applet.kla", 0},
        {"applet.kla -window", 0},
        {"a.kla b.kla", kErrWrongArguments},
        {"\"unterminated", kErrWrongArguments},
        {"-PICXPOS -10 a.kla", kErrWrongArguments},
        {"a.kla -PICXPOS", kErrWrongArguments},
        {"-FULLSCREEN -OWNSCREEN a.kla", kErrWrongArguments},
        {"-FAKEFULLSCREEN -FULLSCREEN a.kla", kErrWrongArguments},
        {"-OWNSCREEN -FAKEFULLSCREEN a.kla", kErrWrongArguments},
        // Options apply in a fixed order; the first failure is reported.
        {"-OWNSCREEN -FULLSCREEN -SCRWIDTH abc a.kla", kErrWrongArguments},
        {"-FAKEFULLSCREEN -FULLSCREEN -SCRHEIGHT abc a.kla", kErrValueExpected},
        {"-FULLSCREEN -OWNSCREEN -PICXPOS abc a.kla", kErrValueExpected},
        {"-EXETYPE DOS -MASTERVOLUME abc a.kla", kErrValueExpected},
        {"-EXETYPE DOS -PICTRANS abc a.kla", kErrUnknownExeType},
        {"-BACKFILL PLAID -DEPTH abc a.kla", kErrWrongBackfill},
        {"-DEPTH abc -BACKFILL PLAID a.kla", kErrWrongBackfill},
        {"-MODEID $ -BACKFILL PLAID a.kla", kErrSyntax},
        {"-BACKFILL TEXTURE a.kla", kErrWrongBackfill},
        {"-BACKFILL COLOR a.kla", kErrWrongBackfill},
        {"-BACKFILL GRADIENT -STARTCOLOR 1 a.kla", kErrWrongBackfill},
        {"-BACKFILL PLAID -STARTCOLOR 1 a.kla", kErrWrongBackfill},
        {"-BACKFILL PICTURE -BRUSH 2 -BRUSHFILE x.png a.kla", kErrWrongBackfill},
        {"-BACKFILL PICTURE -BRUSHFILE x.png a.kla", 0},
        {"-EXETYPE amigaos4 a.kla", 0},
        {"-EXETYPE DOS a.kla", kErrUnknownExeType},
        {"-MASTERVOLUME abc a.kla", kErrValueExpected},
        {"-DEPTH $ a.kla", kErrSyntax},
        {"-DEPTH 0x a.kla", kErrSyntax},
    };
    for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).result(), c.expected) << c.text;
}

TEST(CommandLine, OptionsReachTheSettings) {
    // Option names and the values of -BACKFILL and -EXETYPE may be in any case, the quotes let -10
    // pass as a value, and an option may still follow the script name.
    Parsed p("-Borderless -SIZEABLE -FIXED -QUIET -NOSOUND -MASTERVOLUME 12 -PICXPOS \"-10\" -SCRWIDTH 0 "
             "-HIDEPOINTER -NOHIDE -PRIVATE1 -BACKFILL gradient -STARTCOLOR $FF0000 -ENDCOLOR 0x00FF00 "
             "-EXETYPE linux -COMPILE out.exe \"My Applet.kla\" -FULLSCREEN");
    ASSERT_EQ(p.result(), kOk);
    const PlayerState& s = p.state;
    EXPECT_STREQ(s.scriptPath, "My Applet.kla");
    EXPECT_STREQ(s.compileTarget, "out.exe");
    EXPECT_TRUE(s.compileRequested);
    // Each switch adds 1, so the sum is 7 only if all seven are on.
    EXPECT_EQ(s.borderless + s.sizeable + s.fixed + s.quiet + s.noSound + s.hidePointer + s.noHide, 7);
    EXPECT_EQ(s.masterVolume, 12);
    EXPECT_EQ(s.pictureX, -10);
    EXPECT_EQ(s.screenWidth, 0);
    EXPECT_TRUE(s.exportCommands);
    EXPECT_EQ(s.backfillKind, BackfillKind::Gradient);
    EXPECT_EQ(s.backfillColor, 0xFF0000);
    EXPECT_EQ(s.backfillEndColor, 0x00FF00);
    EXPECT_EQ(s.exeType, ExeType::Linux);
    EXPECT_EQ(s.displayModeKind, DisplayModeKind::FullScreen);
}

// The missing script stops the run before ApplyOptions, so the target must already have been
// stored while parsing.
TEST(CommandLine, CompileTargetIsKeptWithoutAFileName) {
    Parsed p("-COMPILE out.exe");
    EXPECT_EQ(p.parse, kErrNoScriptFile);
    EXPECT_STREQ(p.state.compileTarget, "out.exe");
}

TEST(CommandLine, ScreenModesAndBackfillFile) {
    Parsed own("-OWNSCREEN a.kla");
    EXPECT_FALSE(own.state.windowed);
    Parsed fake("-FAKEFULLSCREEN a.kla");
    EXPECT_EQ(fake.state.displayModeKind, DisplayModeKind::FakeFullScreen);
    Parsed brush("-BACKFILL TEXTURE -BRUSHFILE tile.png a.kla");
    ASSERT_EQ(brush.result(), kOk);
    EXPECT_STREQ(brush.state.backfillBrushFile, "tile.png");
    EXPECT_EQ(brush.state.backfillKind, BackfillKind::Texture);
    Parsed ignored("-BRUSH 5 -STARTCOLOR 7 a.kla");  // without BACKFILL these change nothing
    EXPECT_EQ(ignored.state.backfillBrush, 0);
    EXPECT_EQ(ignored.state.backfillColor, 0);
}

// Unknown options are kept as custom arguments without their dash. The next word becomes the value
// unless it is an option itself: MYFLAG has none, OTHER takes 5, and "file" is left over as the
// script.
TEST(CommandLine, CustomArgumentsKeepOrderAndValues) {
    Parsed p("-MYFLAG -OTHER 5 file -LAST \"a b\"");
    ASSERT_EQ(p.result(), kOk);
    EXPECT_STREQ(p.state.scriptPath, "file");
    const CustomArgument* a = p.state.customArguments;
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "MYFLAG");
    EXPECT_EQ(a->value, nullptr);
    ASSERT_NE(a = a->next, nullptr);
    EXPECT_STREQ(a->name, "OTHER");
    EXPECT_STREQ(a->value, "5");
    ASSERT_NE(a = a->next, nullptr);
    EXPECT_STREQ(a->name, "LAST");
    EXPECT_STREQ(a->value, "a b");
    EXPECT_EQ(a->next, nullptr);
}

// The program name is dropped, and of these arguments only the one with a space gets quotes. The
// caller frees the returned text.
TEST(CommandLine, VectorsAreJoinedWithQuotes) {
    const char* argv[] = {"player", "-WINDOW", "my file.kla", "-X", "-5"};
    char* text = BuildCommandText(5, const_cast<char**>(argv));
    EXPECT_STREQ(text, "-WINDOW \"my file.kla\" -X -5");
    FreeMem(text);
}

// $ and 0x mean hexadecimal, % binary, and a minus sign goes before the prefix, so -$10 is -16.
// Text after a decimal number is ignored. A lone % counts as 0, but a lone $ or 0x is a syntax
// error.
TEST(OptionNumber, Forms) {
    struct Case {
        const char* text;
        ErrorCode code;
        double value;
    } cases[] = {
        {"16711680", 0, 16711680}, {"$FF0000", 0, 16711680}, {"0xFF0000", 0, 16711680}, {"0XFF0000", 0, 16711680},
        {"%101", 0, 5},           {"%", 0, 0},              {"-$10", 0, -16},         {"2.5e2xyz", 0, 250},
        {"-7", 0, -7},            {"$", kErrSyntax, 0},           {"0x", kErrSyntax, 0},          {"$G", kErrSyntax, 0},
        {"abc", kErrValueExpected, 0},         {".5", kErrValueExpected, 0},          {"", kErrValueExpected, 0},            {"--5", kErrValueExpected, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a success that never writes the result is noticed.
        double v = -1;
        EXPECT_EQ(ParseOptionNumber(c.text, &v), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// $FFFFFFFF is 4294967295, too large for a signed 32-bit number, and must arrive with the same
// bits as -1. The volume 63.9 loses its fraction, where rounding would give 64.
TEST(OptionNumber, LargeColoursKeepTheirBitPattern) {
    Parsed p("-PICTRANS $FFFFFFFF -MASTERVOLUME 63.9 a.kla");
    ASSERT_EQ(p.result(), kOk);
    EXPECT_EQ(p.state.pictureTransparency, -1);
    EXPECT_EQ(p.state.masterVolume, 63);
}

}  // namespace
}  // namespace kal
