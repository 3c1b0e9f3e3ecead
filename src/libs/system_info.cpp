// The collector's settings, free memory, the player's version, the
// command line, the program type, and the catalog commands (which have no
// catalogs to read on this platform).
#include "commands/args.h"
#include "libs/system_commands.h"
#include "platform/timing.h"
#include "runtime/player_state.h"
#include "vm/convert.h"

namespace kal {

namespace {
// These commands report on the collector, memory, version and start-up settings by pushing plain
// numbers, texts and tables. CmdGetCommandLine and CmdGetProgramInfo take their data from the
// PlayerState registered under "clargs", and both have an answer ready when that pointer is null.
// Result tables are filled through the index noted right after their creation, because pushing
// keys and values moves the stack top. The catalog commands check their arguments, and
// CmdGetCatalogString hands back the text it was given.
constexpr int kProgramTypeScript = 0;
constexpr int kProgramTypeApplet = 1;
constexpr int kProgramTypeProgram = 2;

const PlayerState* Settings(ScriptState* L) { return static_cast<const PlayerState*>(RegistryGetPointer(L, "clargs")); }

// table has to be an absolute index: two values are pushed before RawSetAt uses it, so a relative
// one would point elsewhere.
void SetTextField(ScriptState* L, int table, const char* name, const char* value) {
    PushString(L, name);
    PushString(L, value);
    RawSetAt(L, table);
}

}  // namespace

int CmdCollectGarbage(ScriptState* L) {
    CheckArgs(L, 0, 1);
    int32_t kilobytes = TruncToInt32(OptNumber(L, 1, 0));
    // Zero and negative sizes both become 0. Cast directly, -1 would turn into a threshold of
    // 4294967295 KB.
    SetCollectionThreshold(L, kilobytes > 0 ? static_cast<uint32_t>(kilobytes) : 0);
    return 0;
}

int CmdGCInfo(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNumber(L, BytesInUseKB(L));
    PushNumber(L, CollectionThresholdKB(L));
    return 2;
}

int CmdGetMemoryInfo(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int kind = TruncToInt32(CheckNumber(L, 1));
    // Both accepted kinds report the same figure.
    if (kind != 0 && kind != 1) return kErrWrongUsage;
    PushNumber(L, static_cast<double>(FreeMemory()));
    return 1;
}

int CmdGetVersion(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNewTable(L);
    int table = GetTop(L);
    SetTextField(L, table, "application", "KalimbraPlayer");
    SetTextField(L, table, "version", "3.0");
    SetTextField(L, table, "version_date", "26.01.08");
    SetTextField(L, table, "kernel", "3.0");
    SetTextField(L, table, "kernel_date", "26.01.08");
    // Stored by hand because this value is a number, while SetTextField writes texts.
    PushString(L, "beta");
    PushNumber(L, 1);
    RawSetAt(L, table);
    SetTextField(L, table, "platform", "Win32");
    return 1;
}

int CmdGetCommandLine(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNewTable(L);
    int table = GetTop(L);
    int count = 0;
    const PlayerState* state = Settings(L);
    // Without a PlayerState the loop does not run, and the script gets an empty table and a count
    // of 0.
    for (const CustomArgument* a = state ? state->customArguments : nullptr; a; a = a->next) {
        PushNewTable(L);
        int entry = GetTop(L);
        // A null name or value is stored as an empty text, so both fields exist in every entry.
        SetTextField(L, entry, "arg", a->name ? a->name : "");
        SetTextField(L, entry, "param", a->value ? a->value : "");
        // Storing the entry takes it off the stack, so the outer table is on top again for the
        // next round and for the final count.
        RawSetIndex(L, table, count++);
    }
    PushNumber(L, count);
    return 2;
}

int CmdGetProgramInfo(ScriptState* L) {
    CheckArgs(L, 0, 0);
    const PlayerState* state = Settings(L);
    if (!state) {
        PushNumber(L, kProgramTypeScript);
        PushString(L, "");
        PushString(L, "");
        return 3;
    }
    // A non-zero offset decides the type before isApplet is looked at, and this case returns two
    // values where the others return three.
    if (state->appletOffset != 0) {
        PushNumber(L, kProgramTypeProgram);
        PushString(L, state->programPath);
        return 2;
    }
    PushNumber(L, state->isApplet ? kProgramTypeApplet : kProgramTypeScript);
    PushString(L, state->scriptPath);
    PushString(L, state->programPath);
    return 3;
}

int CmdOpenCatalog(ScriptState* L) {
    CheckArgs(L, 2, 2);
    CheckString(L, 1);
    CheckNumber(L, 2);
    return 0;
}

int CmdCloseCatalog(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return 0;
}

int CmdGetCatalogString(ScriptState* L) {
    CheckArgs(L, 2, 2);
    CheckNumber(L, 1);
    CheckString(L, 2);
    // The second argument is the result, whatever number was asked for.
    PushCopy(L, 2);
    return 1;
}

}  // namespace kal
