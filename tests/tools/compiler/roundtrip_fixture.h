// Compiles scripts, loads them into the virtual machine and runs them,
// with in-process test commands standing in for the system library:
// out(...) appends its arguments to the output, next(t, k) iterates, and
// fail(code) returns an error code like a failing command and jump(index)
// gosubs to an instruction index like a command that jumps to a label;
// again() does so once asking to run again after the gosub's return.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compiler/compiler.h"
#include "runtime/error_codes.h"

namespace kal {
struct ScriptState;
}

namespace kal::test {

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles (failing the test on a compile error), loads and runs the
    // script; returns what out() printed. The run's code is in `code`.
    std::string Run(const std::string& source, const std::map<std::string, std::string>& files = {});
    // The same for a script on disk, compiled with the player's constants.
    std::string RunFile(const std::string& path);
    std::string Execute();

    ScriptState* L = nullptr;
    compiler::CompileResult compiled;
    ErrorCode loadCode = 0;
    ErrorCode code = 0;
    // When above 0, the run is aborted after that many line events.
    int lineBudget = 0;
};

}  // namespace kal::test
