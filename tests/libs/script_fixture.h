// Runs scripts in the language against the player's libraries: the
// script is compiled with the player's constants, loaded into a fresh
// machine with all eighteen libraries open, and run as a protected call.
// out(...) collects its arguments (joined by one space, one line per call)
// so that tests read what a script computed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/error_codes.h"
#include "vm/api.h"

namespace kal::test {

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles (failing the test on a compile error), loads and runs the
    // source; returns what out() collected. The run's code is in `code`.
    std::string Run(const std::string& source);
    // Runs "out(<expression>)" and returns the line without its line feed.
    std::string Eval(const std::string& expression);
    // Called for every new machine (a run that ended with an error or End
    // leaves the machine's abort flag set, so the next run gets a new one).
    virtual void OnNewState() {}

    ScriptState* L = nullptr;
    ErrorCode code = 0;

private:
    void OpenMachine();
    void CloseMachine();
};

// The same with the platform layer on the headless backend (virtual
// clock, scripted requester answers); scripts run on the script thread.
class PlatformScriptTest : public ScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A reply for the next requester: a button number, text, or "cancel".
    void Answer(const std::string& reply);
    // Microseconds on the player's clock.
    int64_t Now() const;
};

}  // namespace kal::test
