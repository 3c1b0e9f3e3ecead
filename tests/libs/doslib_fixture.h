// Runs scripts against the player's libraries in a scratch directory that
// is the current directory while the test runs. out(...) appends its
// arguments to the output (bytes outside the printable range as \xNN);
// err() gives the code of the last command ("0", or the code and its
// message). Error trapping is off unless a test switches it on, so a
// failing command lets the script go on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/error_codes.h"
#include "support/temp_dir.h"

namespace kal {
struct ScriptState;
}

namespace kal::test {

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles (failing the test on a compile error), loads and runs the
    // script; returns what out() printed. The run's code is in `code`, its
    // message with the placeholder filled in `message`.
    std::string Run(const std::string& source);
    // Runs the shutdown's release stages (open files, temporary files, blocks).
    void ReleaseLibraries();

    TempDir dir;
    ScriptState* L = nullptr;
    ErrorCode code = 0;
    std::string message;

private:
    std::string previousDirectory_;
};

// Raw bytes as text, for writing fixture files.
std::string Bytes(std::initializer_list<int> bytes);

}  // namespace kal::test
