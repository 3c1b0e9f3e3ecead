// The module commands in scripts: with no module, with the no-sound flag,
// and with a module whose positions the test controls or that a render
// thread plays as the mixer would.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "commands/command_list.h"
#include "libs/script_fixture.h"
#include "module_builder.h"
#include "runtime/error_codes.h"
#include "sound/module_commands.h"
#include "sound/music_source.h"

namespace kal::test {
namespace {

// Positions count up by one at each look.
class CountingModule final : public ModulePlayer {
public:
    int Render(int16_t*, int frames) override { return frames; }
    int SongPosition() const override { return looks++; }
    int PatternPosition() const override { return 10 * looks++; }
    void SetSongPosition(int position) override { set = position; }
    void Restart() override {}
    // Mutable because the const getters advance it. Both getters share it, so it counts looks of
    // either kind, and setting it to 0 starts the positions again from 0.
    mutable int looks = 0;
    // Stays -1 until SetSongPosition is called, which shows whether a command reached the module.
    int set = -1;
};

// The host callbacks are plain functions without a context argument, so the tests steer them
// through these globals.
ModulePlayer* g_playing = nullptr;
bool g_noSound = false;
int g_playingLooksLeft = -1;  // the module stops playing after this many looks

// Each call uses up one look while a limit is set. At 0 the count stays there and later calls keep
// reporting no module; a negative count sets no limit.
ModulePlayer* Playing() {
    if (g_playingLooksLeft == 0) return nullptr;
    if (g_playingLooksLeft > 0) --g_playingLooksLeft;
    return g_playing;
}
bool NoSoundFlag() { return g_noSound; }

class ModuleCommands : public PlatformScriptTest {
protected:
    void SetUp() override {
        PlatformScriptTest::SetUp();
        // An earlier test may have left this pointing at a module on its own stack.
        g_playing = nullptr;
        g_noSound = false;
        g_playingLooksLeft = -1;
        InstallModuleCommandHost({Playing, NoSoundFlag});
    }
    void TearDown() override {
        InstallModuleCommandHost({});
        PlatformScriptTest::TearDown();
    }
};

TEST_F(ModuleCommands, AreTheSoundLibrarysCommands) {
    bool inSound = false;
    for (size_t i = 0; i < CommandLibraryCount(); ++i) {
        const CommandLibrary lib = CommandLibraryAt(i);
        // The command table ends at an entry with a null name.
        for (const CommandEntry* e = lib.commands; e->name; ++e)
            if (std::string(e->name) == "WaitPatternPosition") inSound = std::string(lib.name) == "sound";
    }
    EXPECT_TRUE(inSound);
    EXPECT_STREQ(LookupCommandName("playsubsong"), "PlaySubsong");
}

// Without a module the waits must return at once, since no position would ever arrive; PlaySubsong
// is the one command here that reports an error.
TEST_F(ModuleCommands, WithoutModuleQueriesGiveMinusOneAndWaitsReturn) {
    EXPECT_EQ(Run("out(GetSongPosition(), GetPatternPosition())\nWaitSongPosition(3)\nWaitPatternPosition(9)\n"),
              "-1 -1\n");
    EXPECT_EQ(code, kOk);
    Run("PlaySubsong(1)\n");
    EXPECT_EQ(code, kErrWrongUsage);
}

// A module is present, so the untouched set and looks prove that the flag is honoured before the
// module is asked anything.
TEST_F(ModuleCommands, NoSoundMakesEveryCommandDoNothing) {
    CountingModule module;
    g_playing = &module;
    g_noSound = true;
    EXPECT_EQ(Run("out(GetSongPosition(), GetPatternPosition())\nPlaySubsong(2)\nWaitSongPosition(1000)\n"), "-1 -1\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(module.set, -1);
    EXPECT_EQ(module.looks, 0);
}

TEST_F(ModuleCommands, PlaySubsongTakesPositionsOfTheOrderTable) {
    struct Case {
        const char* call;
        ErrorCode code;
        int set;
    };
    const Case cases[] = {{"PlaySubsong(5)", kOk, 5}, {"PlaySubsong(0)", kOk, 0}, {"PlaySubsong(127)", kOk, 127},
                          {"PlaySubsong(128)", kErrWrongUsage, -1}, {"PlaySubsong(-1)", kErrWrongUsage, -1}};
    for (const Case& c : cases) {
        // A fresh module for each case, so that set starts at -1 again.
        CountingModule module;
        g_playing = &module;
        Run(std::string(c.call) + "\n");
        EXPECT_EQ(code, c.code) << c.call;
        EXPECT_EQ(module.set, c.set) << c.call;
    }
}

TEST_F(ModuleCommands, WaitsLookUntilTheValueIsReached) {
    CountingModule module;
    g_playing = &module;
    Run("WaitSongPosition(4)\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(module.looks, 5);  // positions 0, 1, 2, 3, 4
    module.looks = 0;
    // Row 25 itself never comes up, so the wait has to end on the first row at or above it.
    Run("WaitPatternPosition(25)\n");
    EXPECT_EQ(module.looks, 4);  // rows 0, 10, 20, 30
}

TEST_F(ModuleCommands, WaitEndsWhenTheModuleStopsPlaying) {
    CountingModule module;
    g_playing = &module;
    // Three calls of Playing give the module and each is followed by one look; the fourth gives
    // null and ends the wait long before position 1000000.
    g_playingLooksLeft = 3;
    Run("WaitSongPosition(1000000)\nout(GetSongPosition())\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(module.looks, 3);
}

// A real module rendered on another thread, ten times faster than it plays.
TEST_F(ModuleCommands, PlaySubsongDuringPlaybackContinuesAtRowZeroOfThePosition) {
    ModuleBuilder b;
    // Speed 1 makes a row last one tick, 960 frames or two of the renders below.
    b.FlatSample(1, 1000, 10, 64, 0, 500).Orders({0, 1, 2, 3, 4, 5, 6, 7}).Effect(0, 0, 0, 0xF, 1);
    std::unique_ptr<ModulePlayer> module;
    // Checked before the thread starts: an early return past a joinable thread would terminate the
    // program.
    ASSERT_EQ(OpenModulePlayer(b.Build(), &module), kOk);
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        std::vector<int16_t> buffer(480 * 2);
        while (!stop) {
            module->Render(buffer.data(), 480);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    g_playing = module.get();
    // The first position is read right after the jump and must be exactly 6. By the second read
    // the render thread may have moved on, hence the >=.
    const std::string out = Run("WaitPatternPosition(8)\nPlaySubsong(6)\na = GetSongPosition()\n"
                                "WaitPatternPosition(1)\nout(a, GetSongPosition() >= 6)\n");
    // The thread uses module and stop by reference, so it must be joined before they go out of
    // scope.
    stop = true;
    mixer.join();
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(out, "6 1\n");
}

}  // namespace
}  // namespace kal::test
