/*
 * Takes the player from the command line to the running script and back down again. PlayerMain
 * creates the state and the script machine, then carries one error code through set-up, applet
 * opening, script loading, preloading, display and run; after a failure the later steps are
 * skipped. Once both objects exist, the shutdown runs whatever the code is, and it reports an
 * error before the machine closes. One PlayerState hands settings, bytecode and error text from
 * step to step.
 */
#include "startup/driver.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/command_list.h"
#include "startup/player_libraries.h"
#include "runtime/attributes.h"
#include "runtime/error_report.h"
#include "vm/error_position.h"
#include "runtime/file_layer.h"
#include "runtime/memory.h"
#include "runtime/release_stages.h"
#include "startup/applet_loader.h"
#include "startup/declarations.h"
#include "startup/options.h"
#include "platform/event_queue.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "platform/termination.h"
#include "startup/preload.h"
#include "startup/usage.h"
#include "runtime/progress.h"
#include "vm/api.h"

namespace kal {
namespace {

// Read position for LoadChunk. The data is borrowed from the player state, which must keep the
// bytecode until loading has ended.
struct BufferReader {
    const uint8_t* data;
    size_t size;
    bool given;
};

// Returns the whole buffer on the first call and end of input afterwards.
const char* ReadWholeBuffer(ScriptState*, void* context, size_t* size) {
    auto* r = static_cast<BufferReader*>(context);
    if (r->given) {
        *size = 0;
        return nullptr;
    }
    r->given = true;
    *size = r->size;
    return reinterpret_cast<const char*>(r->data);
}

// Copies the full array, terminator included, so programPath must be at least as large as
// scriptPath.
void UseProgramAsScript(PlayerState* s) { std::memcpy(s->scriptPath, s->programPath, sizeof s->scriptPath); }

// A start-up step that succeeded while a termination signal came in: the
// run ends there, silently, as after the user's quit.
ErrorCode UnlessTerminated(ErrorCode code) { return code == kOk && TerminationSignal() ? kErrUserAbort : code; }

// 1 when the run ended with an error report, so that make, shell scripts
// and CI see the failure; 0 for a normal end, a bare start and a quit.
int ExitStatus(ErrorCode code) { return code > 0 && code != kErrUserAbort ? 1 : 0; }

}  // namespace

ErrorCode InitPlayer(const uint8_t marker[kMarkerSize], PlayerState* state, ScriptState* L, int argc,
                     char** argv) {
    if (ErrorCode e = InitPlatform()) return e;
    SetPlayerDefaults(state);
    uint32_t offset = MarkerOffset(marker);
    if (offset != kNoAppletOffset) state->appletOffset = offset;

    OptionValues values;
    ErrorCode e = ParseCommandLine(argc, argv, state, &values);
    // An applet at a non-zero offset in the program takes precedence over a file named on the
    // command line.
    if (e == kOk && state->appletOffset != 0) {
        UseProgramAsScript(state);
    } else if (e == kErrNoScriptFile) {
        // A bare start without an applet ends silently; the command export
        // needs no applet.
        if (state->appletOffset != 0) {
            UseProgramAsScript(state);
            e = kOk;
        } else if (values.slot[kOptPrivate1]) {
            e = kOk;
        } else {
            e = kErrUserAbort;
        }
    }
    if (e) {
        FreeOptionValues(&values);
        return e;
    }
    // The values have to be applied before the buffer is freed, because the slots point into it.
    e = ApplyOptions(state, &values);
    FreeOptionValues(&values);
    if (e) return e;

    if (state->appletOffset != 0) state->quiet = true;
    SetAttributes(L, {{kAttrQuiet, state->quiet}});
    if (ErrorCode q = AllocateEventQueue()) return q;

    // The registry holds the bare pointer, so ShutdownPlayer frees state only after it has closed
    // the machine.
    RegistrySetPointer(L, "clargs", state);
    if (ErrorCode lib = OpenPlayerLibraries(L)) return lib;
    SetAttributes(L, {{kAttrNoSound, state->noSound}, {kAttrMasterVolume, state->masterVolume}});
    return kOk;
}

// The line hook is installed and the progress display ended even when loading fails; the load
// result is returned after that.
ErrorCode LoadScript(PlayerState* state, ScriptState* L) {
    ProgressBegin("Compiling script");
    BufferReader reader{state->bytecode, state->bytecodeSize, false};
    ErrorCode result = LoadChunk(L, ReadWholeBuffer, &reader, "?");
    InstallPlayerLineHook(L);
    ProgressDone();
    return result;
}

// Each library gives a line with "::" and its name, a line with its command count, then one line
// per command; "::end" closes the text. If the file cannot be opened, the call returns without an
// error.
void ExportCommands() {
    FileHandle* f = FileOpen("T:kl.exp", kFileWrite);
    if (!f) return;
    std::string text;
    for (size_t i = 0; i < CommandLibraryCount(); ++i) {
        CommandLibrary library = CommandLibraryAt(i);
        text += std::string("::") + library.name + "\n" + std::to_string(CommandCount(library.commands)) + "\n";
        // The table ends at the entry without a name; a null table lists nothing.
        for (const CommandEntry* c = library.commands; c && c->name; ++c) text += std::string(c->name) + "\n";
    }
    text += "::end\n";
    FileWrite(f, text.data(), text.size());
    FileClose(f);
}

int ShutdownPlayer(ScriptState* L, PlayerState* state, ErrorCode code) {
    SetAttributes(L, {{kAttrPreloading, 0}, {kAttrQuiet, state->quiet}});
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::LibraryStagesEnd);

    FreeCustomArguments(state);
    FreeDeclarations();
    FreeMem(state->bytecode);
    state->bytecode = nullptr;
    FreeMem(state->backfillBrushFile);
    state->backfillBrushFile = nullptr;

    // The report uses both the machine and the text buffer inside state, so it has to come before
    // CloseState and FreeMem(state).
    if (code > 0 && code != kErrUserAbort) {
        FormatErrorText(code, state->errorText, sizeof state->errorText);
        ComposeErrorReport(L, state->errorText, false, BoxIcon::Error);
    }

    FreeAttributeHandlers();
    ClearCommandLibraries();
    FreeIncludeRanges();
    RunReleaseStages(ReleaseStage::EventQueue, ReleaseStage::Count);
    CloseState(L);
    FreeMem(state);
    ShutdownPlatform();
    return 0;
}

int PlayerMain(int argc, char** argv) {
    uint8_t marker[kMarkerSize];
    CopyAppletMarker(marker);
    // An answered request ends the program here, before the state or the machine is created.
    if (AnswerInformationRequest(argc, argv, MarkerOffset(marker) != kNoAppletOffset)) return 0;
    InstallTerminationHandling();
    auto* state = static_cast<PlayerState*>(AllocZeroed(sizeof(PlayerState)));
    if (!state) {
        std::printf("Not enough memory.\n");
        return 1;
    }
    ScriptState* L = OpenState();
    if (!L) {
        std::printf("Not enough memory.\n");
        FreeMem(state);
        return 1;
    }
    // A failure here still goes through ShutdownPlayer below, so the shutdown must cope with a
    // partly finished set-up.
    ErrorCode code = InitPlayer(marker, state, L, argc, argv);
    if (code == kOk && state->exportCommands) {
        ExportCommands();
        ShutdownPlayer(L, state, kOk);
        FinishTermination();
        return 0;
    }
    code = UnlessTerminated(code);
    if (code == kOk) code = UnlessTerminated(OpenApplet(state, L));
    if (code == kOk) code = UnlessTerminated(LoadScript(state, L));
    // Tested after loading, so a script that fails to load reports its own error instead of this
    // one.
    if (code == kOk && state->compileRequested) code = kErrCompileNotPossible;
    if (code == kOk) code = UnlessTerminated(PreloadDeclarations(L, state));
    if (code == kOk) code = UnlessTerminated(OpenDisplay(L, state));
    if (code == kOk) code = RunScript(L);
    ShutdownPlayer(L, state, code);
    FinishTermination();
    // Taken from code, because ShutdownPlayer returns 0 even after an error.
    return ExitStatus(code);
}

}  // namespace kal
