#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/memory.h"
#include "startup/options.h"

namespace kal {
namespace {

// Parses and applies a command-line text the way InitPlayer does.
struct Parsed {
    ErrorCode parse = 0;
    ErrorCode apply = 0;
    PlayerState state{};
    OptionValues values;

    explicit Parsed(const std::string& text) {
        state.windowed = true;
        state.pictureX = kPosCenter;
        state.exeType = ExeType::Win32;
        char* buf = static_cast<char*>(AllocZeroed(kParseBufferSize));
        std::strncpy(buf, text.c_str(), kParseBufferSize - 1);
        parse = ParseCommandText(buf, &state, &values);
        if (parse == kOk) apply = ApplyOptions(&state, &values);
    }
    ~Parsed() {
        FreeOptionValues(&values);
        FreeCustomArguments(&state);
        FreeMem(state.backfillBrushFile);
    }
    ErrorCode result() const { return parse ? parse : apply; }
};

TEST(CommandLine, ResultCodes) {
    struct Case {
        const char* text;
        ErrorCode expected;
    } cases[] = {
        {"", 1059},
        {"-WINDOW", 1059},
        {"applet.kla", 0},
        {"-WINDOW applet.kla", 0},
        {"applet.kla -window", 0},
        {"a.kla b.kla", 1060},
        {"\"unterminated", 1060},
        {"-PICXPOS -10 a.kla", 1060},
        {"a.kla -PICXPOS", 1060},
        {"-FULLSCREEN -OWNSCREEN a.kla", 1060},
        {"-FAKEFULLSCREEN -FULLSCREEN a.kla", 1060},
        {"-OWNSCREEN -FAKEFULLSCREEN a.kla", 1060},
        // Options apply in a fixed order; the first failure is reported.
        {"-OWNSCREEN -FULLSCREEN -SCRWIDTH abc a.kla", 1060},
        {"-FAKEFULLSCREEN -FULLSCREEN -SCRHEIGHT abc a.kla", 1024},
        {"-FULLSCREEN -OWNSCREEN -PICXPOS abc a.kla", 1024},
        {"-EXETYPE DOS -MASTERVOLUME abc a.kla", 1024},
        {"-EXETYPE DOS -PICTRANS abc a.kla", 1265},
        {"-BACKFILL PLAID -DEPTH abc a.kla", 1242},
        {"-DEPTH abc -BACKFILL PLAID a.kla", 1242},
        {"-MODEID $ -BACKFILL PLAID a.kla", 1018},
        {"-BACKFILL TEXTURE a.kla", 1242},
        {"-BACKFILL COLOR a.kla", 1242},
        {"-BACKFILL GRADIENT -STARTCOLOR 1 a.kla", 1242},
        {"-BACKFILL PLAID -STARTCOLOR 1 a.kla", 1242},
        {"-BACKFILL PICTURE -BRUSH 2 -BRUSHFILE x.png a.kla", 1242},
        {"-BACKFILL PICTURE -BRUSHFILE x.png a.kla", 0},
        {"-EXETYPE amigaos4 a.kla", 0},
        {"-EXETYPE DOS a.kla", 1265},
        {"-MASTERVOLUME abc a.kla", 1024},
        {"-DEPTH $ a.kla", 1018},
        {"-DEPTH 0x a.kla", 1018},
    };
    for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).result(), c.expected) << c.text;
}

TEST(CommandLine, OptionsReachTheSettings) {
    Parsed p("-Borderless -SIZEABLE -FIXED -QUIET -NOSOUND -MASTERVOLUME 12 -PICXPOS \"-10\" -SCRWIDTH 0 "
             "-HIDEPOINTER -NOHIDE -PRIVATE1 -BACKFILL gradient -STARTCOLOR $FF0000 -ENDCOLOR 0x00FF00 "
             "-EXETYPE linux -COMPILE out.exe \"My Applet.kla\" -FULLSCREEN");
    ASSERT_EQ(p.result(), kOk);
    const PlayerState& s = p.state;
    EXPECT_STREQ(s.scriptPath, "My Applet.kla");
    EXPECT_STREQ(s.compileTarget, "out.exe");
    EXPECT_TRUE(s.compileRequested);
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

TEST(CommandLine, VectorsAreJoinedWithQuotes) {
    const char* argv[] = {"player", "-WINDOW", "my file.kla", "-X", "-5"};
    char* text = BuildCommandText(5, const_cast<char**>(argv));
    EXPECT_STREQ(text, "-WINDOW \"my file.kla\" -X -5");
    FreeMem(text);
}

TEST(OptionNumber, Forms) {
    struct Case {
        const char* text;
        ErrorCode code;
        double value;
    } cases[] = {
        {"16711680", 0, 16711680}, {"$FF0000", 0, 16711680}, {"0xFF0000", 0, 16711680}, {"0XFF0000", 0, 16711680},
        {"%101", 0, 5},           {"%", 0, 0},              {"-$10", 0, -16},         {"2.5e2xyz", 0, 250},
        {"-7", 0, -7},            {"$", 1018, 0},           {"0x", 1018, 0},          {"$G", 1018, 0},
        {"abc", 1024, 0},         {".5", 1024, 0},          {"", 1024, 0},            {"--5", 1024, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(ParseOptionNumber(c.text, &v), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(OptionNumber, LargeColoursKeepTheirBitPattern) {
    Parsed p("-PICTRANS $FFFFFFFF -MASTERVOLUME 63.9 a.kla");
    ASSERT_EQ(p.result(), kOk);
    EXPECT_EQ(p.state.pictureTransparency, -1);
    EXPECT_EQ(p.state.masterVolume, 63);
}

}  // namespace
}  // namespace kal
