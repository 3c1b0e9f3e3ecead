// Thin command wrappers over the playing module's position interface.
#include "sound/module_commands.h"

#include "commands/args.h"
#include "platform/platform.h"
#include "platform/timing.h"
#include "runtime/error_codes.h"
#include "sound/module_song.h"
#include "sound/music_source.h"

namespace kal {
namespace {

// Both functions may be null; the two helpers below check that, so the commands work without an
// installed host.
ModuleCommandHost g_host;

ModulePlayer* PlayingModule() { return g_host.playingModule ? g_host.playingModule() : nullptr; }
bool NoSound() { return g_host.noSound && g_host.noSound(); }

enum class ModuleCounter { SongPosition, PatternRow };

int CounterOf(const ModulePlayer* module, ModuleCounter what) {
    if (!module) return -1;
    return what == ModuleCounter::SongPosition ? module->SongPosition() : module->PatternPosition();
}

// No sound and no playing module both give -1. The return value 1 tells the script that one result
// was pushed.
int PushCounter(ScriptState* L, ModuleCounter what) {
    CheckArgs(L, 0, 0);
    PushNumber(L, NoSound() ? -1 : CounterOf(PlayingModule(), what));
    return 1;
}

// Waits until the counter reaches value, the module stops playing (the
// device going away stops it), or the user quits; checks the quit request
// before each look and sleeps 10 ms between them.
int WaitForCounter(ScriptState* L, ModuleCounter what) {
    CheckArgs(L, 1, 1);
    const int32_t value = CheckInteger(L, 1);
    if (NoSound()) return 0;
    // The flag and the module are asked for again in each round, because the music may end or
    // change during the sleep and an old pointer could then be stale.
    while (ModulePlayer* module = NoSound() ? nullptr : PlayingModule()) {
        if (RunAbortCheck(L)) return 0;
        // Uses >= because the counter can move past the value between two looks. One that is
        // already beyond it returns at once.
        if (CounterOf(module, what) >= value) return 0;
        SleepMs(10);
    }
    return 0;
}

int GetSongPositionCommand(ScriptState* L) { return PushCounter(L, ModuleCounter::SongPosition); }
int GetPatternPositionCommand(ScriptState* L) { return PushCounter(L, ModuleCounter::PatternRow); }
int WaitSongPositionCommand(ScriptState* L) { return WaitForCounter(L, ModuleCounter::SongPosition); }
int WaitPatternPositionCommand(ScriptState* L) { return WaitForCounter(L, ModuleCounter::PatternRow); }

int PlaySubsongCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const int32_t position = CheckInteger(L, 1);
    // Comes before the range check, so with no sound even a bad position returns 0.
    if (NoSound()) return 0;
    ModulePlayer* module = PlayingModule();
    // Having no module to act on counts as wrong usage, as does a position outside 0 to
    // kModuleOrders - 1.
    if (!module || position < 0 || position >= kModuleOrders) return kErrWrongUsage;
    module->SetSongPosition(position);
    return 0;
}

constexpr CommandEntry kModuleCommands[] = {
    {"GetSongPosition", GetSongPositionCommand},
    {"GetPatternPosition", GetPatternPositionCommand},
    {"PlaySubsong", PlaySubsongCommand},
    {"WaitSongPosition", WaitSongPositionCommand},
    {"WaitPatternPosition", WaitPatternPositionCommand},
    {nullptr, nullptr},
};

}  // namespace

void InstallModuleCommandHost(const ModuleCommandHost& host) { g_host = host; }

// The null end of soundCommands is not copied, and a null soundCommands counts as empty. Three
// sound commands give 3 + 5 + 1 = 9 entries.
std::vector<CommandEntry> WithModuleCommands(const CommandEntry* soundCommands) {
    std::vector<CommandEntry> table;
    for (const CommandEntry* e = soundCommands; e && e->name; ++e) table.push_back(*e);
    for (const CommandEntry* e = kModuleCommands; e->name; ++e) table.push_back(*e);
    table.push_back({nullptr, nullptr});
    return table;
}

}  // namespace kal
