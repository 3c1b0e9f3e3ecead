// Declarations become calls of the matching commands: arguments, the error
// position they leave behind, and the settings the loaders see meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/args.h"
#include "commands/command_list.h"
#include "commands/registration.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/memory.h"
#include "startup/preload.h"
#include "vm/api.h"

namespace kal {
namespace {

// A snapshot taken while a command runs. PreloadDeclarations puts the error position and the
// settings back afterwards, so they cannot be checked later.
struct Call {
    std::string text;     // "Name(arg, arg, {field=value, ...})"
    std::string command;  // Errors.currentCommand during the call
    int line;             // Errors.currentLine during the call
    bool preloading;
    bool quiet;
};
// These are globals because the recorders are lambdas without captures, used as plain command
// functions, and have no other way to reach the test. SetUp clears all three.
std::vector<Call> g_calls;
std::string g_failing;  // the command that returns kErrCannotLoadPicture
std::string g_raising;  // the command that raises an argument error

// Turns one argument into text. The index must count from the bottom of the stack, because the
// table branch pushes values while it still uses it, and a negative index would then point
// elsewhere. The recursive call passes GetTop for that reason.
std::string Describe(ScriptState* L, int index) {
    char buf[64];
    switch (TypeAt(L, index)) {
    case kTypeNumber:
        std::snprintf(buf, sizeof buf, "%.0f", ToNumberAt(L, index));
        return buf;
    case kTypeString: return std::string("\"") + ToStringAt(L, index) + "\"";
    case kTypeTable: {
        std::vector<std::string> fields;
        // The nil starts the walk. Each NextEntry leaves the key below its value, and the key has
        // to stay on the stack for the next step.
        PushNil(L);
        while (NextEntry(L, index)) {
            // The key is turned into text from a copy, so the one NextEntry continues from is left
            // as it was.
            PushCopy(L, -2);
            std::string key = ToStringAt(L, -1);
            Pop(L, 1);
            fields.push_back(key + "=" + Describe(L, GetTop(L)));
            Pop(L, 1);
        }
        // Sorting by field name makes the text independent of the order in which the table is
        // walked.
        std::sort(fields.begin(), fields.end());
        std::string text = "{";
        for (size_t i = 0; i < fields.size(); ++i) text += (i ? ", " : "") + fields[i];
        return text + "}";
    }
    default: return "?";
    }
}

// The call is stored before any failure is produced, so failing commands count in g_calls too.
int Record(ScriptState* L, const char* name) {
    std::string text = std::string(name) + "(";
    for (int i = 1; i <= ArgCount(L); ++i) text += (i > 1 ? ", " : "") + Describe(L, i);
    g_calls.push_back({text + ")", Errors.currentCommand, Errors.currentLine, PreloadingInProgress(), QuietMode()});
    // Argument 1 is the numeric id, so asking for a table there is certain to raise an argument
    // error.
    if (g_raising == name) CheckTable(L, 1);
    return g_failing == name ? kErrCannotLoadPicture : 0;
}

// The name is used twice, as the command to register and as the text in the record, so the two
// cannot drift apart.
#define KAL_RECORDER(Name) {#Name, [](ScriptState* L) { return Record(L, #Name); }}
const CommandEntry kRecorders[] = {
    KAL_RECORDER(LoadBGPic),  KAL_RECORDER(LoadBrush),     KAL_RECORDER(LoadAnim),
    KAL_RECORDER(OpenMusic),  KAL_RECORDER(LoadSample),    KAL_RECORDER(CreateButton),
    KAL_RECORDER(CreateKeyDown), KAL_RECORDER(LoadSprite), KAL_RECORDER(OpenFile),
    {nullptr, nullptr},
};
#undef KAL_RECORDER

class PreloadCalls : public ::testing::Test {
protected:
    // The recorders are registered under the names of the real commands, so preloading runs them
    // and no media file has to exist.
    void SetUp() override {
        ResetErrorState();
        ResetAttributes();
        g_calls.clear();
        g_failing.clear();
        g_raising.clear();
        L = OpenState();
        ASSERT_NE(L, nullptr);
        OpenLibrary(L, kRecorders);
        SetPlayerDefaults(&state);
        std::strcpy(state.scriptPath, "/apps/demo.kla");
        state.isApplet = true;
        state.quiet = true;
        // The quiet setting is held both in the state and as an attribute. Tests that want output
        // switch off both.
        SetAttributes(L, {{kAttrQuiet, 1}});
    }
    void TearDown() override {
        // A failed preload leaves its list in place, and it would otherwise leak into the next
        // test.
        FreeDeclarations();
        CloseState(L);
        ResetAttributes();
        ResetErrorState();
    }
    // Appends a declaration as if an applet had been loaded. The list owns it from then on; the
    // returned pointer is for filling in more fields before preloading, which frees the list on
    // success.
    Declaration* Add(DeclarationType type, uint32_t id, const char* file, uint32_t line = 0) {
        auto* d = new Declaration();
        d->type = type;
        d->id = id;
        d->line = line;
        if (file) {
            d->fileName = static_cast<char*>(AllocRaw(std::strlen(file) + 1));
            std::strcpy(d->fileName, file);
            // The length includes the terminating NUL, so "bg.png" gives 7.
            d->nameLength = uint32_t(std::strlen(file) + 1);
        }
        AppendDeclaration(d);
        return d;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Call& c : g_calls) texts.push_back(c.text);
        return texts;
    }

    PlayerState state{};
    ScriptState* L = nullptr;
};

// A brush with a data size is linked: its name becomes a chunk of the container at 600 + 300 = 900
// with 40 bytes, keeping the .jpg ending. Without a transparency LoadBGPic gets 4294967295, while
// LoadBrush leaves the field out.
TEST_F(PreloadCalls, EachTypeCallsItsCommandWithItsArguments) {
    Add(DeclarationType::BGPic, 1, "bg.png");
    Add(DeclarationType::BGPic, 2, "bg2.png")->transparency = 0xFF00FF;
    Declaration* brush = Add(DeclarationType::Brush, 3, "pic.jpg");
    brush->dataOffset = 300;
    brush->dataSize = 40;
    brush->loadAlpha = 1;
    brush->transparency = 0x00FF00;
    // The order is width, height, x, y and global alpha. The -1 that the plain brush has in the
    // last place means no globalalpha field is passed.
    const int16_t brushExtra[5] = {64, 32, 5, -6, 128};
    std::copy(brushExtra, brushExtra + 5, brush->brush);
    Declaration* plain = Add(DeclarationType::Brush, 4, "plain.png");
    plain->brush[4] = -1;
    Add(DeclarationType::Anim, 5, "walk.anim")->animFromDisk = 1;
    Add(DeclarationType::Music, 6, "song.ogg");
    Add(DeclarationType::Sample, 7, "beep.wav");
    Declaration* button = Add(DeclarationType::Button, 8, nullptr);
    const int16_t corners[4] = {10, 20, -30, 40};
    std::copy(corners, corners + 4, button->button);
    Add(DeclarationType::Key, 9, "ESC")->dataSize = 4;  // a key is a text, never a linked file
    Declaration* sprite = Add(DeclarationType::Sprite, 10, "hero.png");
    // The order is width, height, frames, frames per row, x and y, as the expected LoadSprite text
    // shows.
    const int16_t spriteExtra[6] = {16, 24, 8, 4, 1, 2};
    std::copy(spriteExtra, spriteExtra + 6, sprite->sprite);
    Add(DeclarationType::File, 11, "data.txt");
    state.appletOffset = 600;

    ASSERT_EQ(PreloadDeclarations(L, &state), kOk);
    std::vector<std::string> expected = {
        "LoadBGPic(1, \"bg.png\", 4294967295)",
        "LoadBGPic(2, \"bg2.png\", 16711935)",
        "LoadBrush(3, \":::chunk900:40*.jpg@/apps/demo.kla\", {globalalpha=128, height=32, loadalpha=1, "
        "transparency=65280, width=64, x=5, y=-6})",
        "LoadBrush(4, \"plain.png\", {height=0, loadalpha=0, width=0, x=0, y=0})",
        "LoadAnim(5, \"walk.anim\", {fromdisk=1, loadalpha=0})",
        "OpenMusic(6, \"song.ogg\")",
        "LoadSample(7, \"beep.wav\")",
        "CreateButton(8, 10, 20, -30, 40)",
        "CreateKeyDown(9, \"ESC\")",
        "LoadSprite(10, \"hero.png\", {fpr=4, frames=8, height=24, loadalpha=0, width=16, x=1, y=2})",
        "OpenFile(11, \"data.txt\", 1005)",
    };
    EXPECT_EQ(Texts(), expected);
}

// The names differ only in case and so count as one file. The first load is told to cache it, with
// cachealpha=1 because the later sprite wants alpha although the brush does not, and the second
// load picks it up through cachedload.
TEST_F(PreloadCalls, SharedLoadsPassTheCacheFields) {
    Add(DeclarationType::Brush, 1, "Tiles.png");
    Add(DeclarationType::Sprite, 2, "tiles.PNG")->loadAlpha = 1;
    ASSERT_EQ(PreloadDeclarations(L, &state), kOk);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_NE(g_calls[0].text.find("cache=\"Tiles.png\", cachealpha=1"), std::string::npos) << g_calls[0].text;
    EXPECT_EQ(g_calls[0].text.find("cachedload"), std::string::npos) << g_calls[0].text;
    EXPECT_NE(g_calls[1].text.find("cachedload=\"tiles.PNG\""), std::string::npos) << g_calls[1].text;
    // The equals sign matters: "cache" alone would also be found in "cachedload".
    EXPECT_EQ(g_calls[1].text.find("cache="), std::string::npos) << g_calls[1].text;
}

TEST_F(PreloadCalls, LoadersRunQuietlyWithThePositionOfTheirDeclaration) {
    Add(DeclarationType::Brush, 1, "a.png", 12);
    Add(DeclarationType::Button, 2, nullptr, 13);
    Add(DeclarationType::Sample, 3, "b.wav", 14);
    // Quiet is off before the run, so the quiet seen inside the calls can only come from
    // preloading itself.
    state.quiet = false;
    SetAttributes(L, {{kAttrQuiet, 0}});
    // An arbitrary line that no declaration uses, to show that the old position is restored.
    Errors.currentLine = 77;
    testing::internal::CaptureStdout();
    ASSERT_EQ(PreloadDeclarations(L, &state), kOk);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading applet demo.kla...done\n");
    ASSERT_EQ(g_calls.size(), 3u);
    struct Expected {
        const char* command;
        int line;
    } expected[] = {{"LoadBrush", 12}, {"----", 13}, {"LoadSample", 14}};
    for (size_t i = 0; i < g_calls.size(); ++i) {
        EXPECT_EQ(g_calls[i].command, expected[i].command) << i;
        EXPECT_EQ(g_calls[i].line, expected[i].line) << i;
        EXPECT_TRUE(g_calls[i].preloading) << i;
        EXPECT_TRUE(g_calls[i].quiet) << i;
    }
    // Afterwards: the list is gone, the position and the settings are back.
    EXPECT_EQ(Declarations(), nullptr);
    EXPECT_EQ(Errors.currentLine, 77);
    EXPECT_STREQ(Errors.currentCommand, "----");
    EXPECT_FALSE(PreloadingInProgress());
    EXPECT_FALSE(QuietMode());
}

// Quiet loading and the progress message belong to applets. With isApplet off, the same call must
// leave quiet as it was.
TEST_F(PreloadCalls, AScriptFileKeepsTheQuietSettingAndPrintsNothing) {
    state.isApplet = false;
    state.quiet = false;
    SetAttributes(L, {{kAttrQuiet, 0}});
    Add(DeclarationType::Sample, 1, "b.wav");
    testing::internal::CaptureStdout();
    ASSERT_EQ(PreloadDeclarations(L, &state), kOk);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_FALSE(g_calls[0].quiet);
}

TEST_F(PreloadCalls, TheFirstFailureEndsPreloadingAndKeepsItsPosition) {
    struct Case {
        DeclarationType type;
        const char* name;
        bool raises;  // an argument error instead of a returned code
        ErrorCode code;
        const char* command;
    } cases[] = {
        {DeclarationType::Sample, "LoadSample", false, kErrCannotLoadPicture, "LoadSample"},
        {DeclarationType::Sample, "LoadSample", true, kErrTableExpected, "LoadSample"},
        {DeclarationType::Button, "CreateButton", false, kErrCannotLoadPicture, "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.raises ? " raising" : " failing"));
        g_calls.clear();
        // The case before left its declarations behind, and they would run ahead of the new ones.
        FreeDeclarations();
        ResetErrorState();
        (c.raises ? g_raising : g_failing) = c.name;
        (c.raises ? g_failing : g_raising).clear();
        Add(DeclarationType::Brush, 1, "a.png", 11);
        Add(c.type, 2, "b.wav", 12);
        Add(DeclarationType::File, 3, "c.txt", 13);
        EXPECT_EQ(PreloadDeclarations(L, &state), c.code);
        EXPECT_EQ(Errors.currentLine, 12);
        EXPECT_STREQ(Errors.currentCommand, c.command);
        EXPECT_EQ(g_calls.size(), 2u);
        EXPECT_NE(Declarations(), nullptr);  // the shutdown frees them
    }
}

}  // namespace
}  // namespace kal
