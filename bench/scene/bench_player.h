// A headless player for the scene benchmarks: every library open, the
// display opened as the player opens it, scripts compiled by the compiler
// and run on the player's script thread, commands called as scripts call
// them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/event_queue.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/player_state.h"
#include "runtime/release_stages.h"
#include "startup/player_libraries.h"
#include "vm/api.h"

namespace kal::bench {

struct BenchPlayer {
    HeadlessBackend* backend = nullptr;
    PlayerState state;
    ScriptState* L = nullptr;
    std::string dir;  // a temporary directory for the files the scripts load

    bool Open(int width, int height) {
        char name[] = "/tmp/scene-bench-XXXXXX";
        if (!mkdtemp(name)) return false;
        dir = name;
        backend = new HeadlessBackend();
        backend->SetScreen(2560, 1600);
        SetBackend(backend);
        if (InitPlatform() || AllocateEventQueue()) return false;
        SetPlayerDefaults(&state);
        state.quiet = 1;
        state.displayWidth = width;
        state.displayHeight = height;
        state.borderless = 1;
        L = OpenState();
        if (!L || OpenPlayerLibraries(L)) return false;
        SetTop(L, 0);
        SetAttributes(L, {{kAttrQuiet, 1}});
        return OpenDisplay(L, &state) == kOk;
    }

    // Compiles and runs a script as the player does (its own script
    // thread); false (with the reason) when it fails.
    bool Script(const std::string& source) { return Load(source) && Report(RunScript(L)); }
    // The same on the script thread that is running (inside RunScriptWith).
    bool Exec(const std::string& source) { return Load(source) && Report(CallFunction(L, 0, 0)); }

    static bool Report(ErrorCode e) {
        if (e) std::fprintf(stderr, "script error %d\n", e);
        return e == kOk;
    }
    bool Load(const std::string& source) {
        compiler::CompileOptions options;
        options.constants = &compiler::PlayerConstants();
        compiler::CompileResult r = compiler::CompileText("bench.kls", source, options);
        if (!r.ok()) {
            std::fprintf(stderr, "line %d: %s\n", r.error->line, r.error->message.c_str());
            return false;
        }
        static std::vector<uint8_t> bytes;
        bytes = compiler::ToBytecode(r.main);
        static bool given;
        given = false;
        auto reader = [](ScriptState*, void*, size_t* size) -> const char* {
            *size = given ? 0 : bytes.size();
            const bool first = !given;
            given = true;
            return first ? reinterpret_cast<const char*>(bytes.data()) : nullptr;
        };
        return LoadChunk(L, reader, nullptr, "bench") == kOk;
    }

    std::string Path(const char* name) const { return dir + "/" + name; }
    std::string File(const char* name) const { return "\"" + Path(name) + "\""; }

    void Close() {
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        ClearCommandLibraries();
        CloseState(L);
        ShutdownPlatform();
        SetBackend(nullptr);
        std::filesystem::remove_all(dir);
    }
};

// A command called as a script calls it, with number arguments.
inline ErrorCode Call(ScriptState* L, const char* command, std::initializer_list<double> args, int results = 0) {
    GetGlobal(L, command);
    for (double a : args) PushNumber(L, a);
    return CallFunction(L, static_cast<int>(args.size()), results);
}

}  // namespace kal::bench
