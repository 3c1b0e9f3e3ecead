// Builds applet files for loader tests and opens them like the driver does.
#pragma once

#include <unistd.h>

#include <string>

#include "applet/applet_writer.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "runtime/memory.h"
#include "startup/applet_loader.h"
#include "startup/declarations.h"
#include "runtime/player_state.h"
#include "support/temp_dir.h"
#include "vm/api.h"

namespace kal::test {

class AppletTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetErrorState();
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        L = OpenState();
        ASSERT_NE(L, nullptr);
        SetPlayerDefaults(&state);
    }
    void TearDown() override {
        FreeDeclarations();
        FreeIncludeRanges();
        FreeMem(state.bytecode);
        state.bytecode = nullptr;
        CloseState(L);
        ASSERT_EQ(chdir(cwd_), 0);
    }
    // Frees what a previous open read and restores the defaults.
    void ResetState() {
        FreeDeclarations();
        FreeIncludeRanges();
        FreeMem(state.bytecode);
        state = PlayerState{};
        SetPlayerDefaults(&state);
    }
    // Writes bytes as name and opens it as the applet; returns the code.
    ErrorCode Open(const std::vector<uint8_t>& bytes, const std::string& name = "test.kla") {
        std::string path = dir.Write(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
        std::snprintf(state.scriptPath, sizeof state.scriptPath, "%s", path.c_str());
        return OpenApplet(&state, L);
    }
    static std::vector<uint8_t> Script() { return {0x1B, 'K', 'L', 'B'}; }

    TempDir dir;
    PlayerState state{};
    ScriptState* L = nullptr;

private:
    char cwd_[4096];
};

}  // namespace kal::test
