// A fresh machine per test, with helpers that assemble and run programs
// and read back globals.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/assembler.h"
#include "runtime/error_state.h"
#include "vm/api.h"

namespace kal::test {

class VmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Assembles text (failing the test on a syntax error) and returns the bytes.
    std::vector<uint8_t> Bytes(const std::string& text);
    // Loads bytes as one chunk; pushes the main closure on success.
    ErrorCode Load(const std::vector<uint8_t>& bytes);
    ErrorCode LoadText(const std::string& text) { return Load(Bytes(text)); }
    // Loads and runs the main function under a protected call.
    ErrorCode Run(const std::string& text);

    double Number(const char* global);
    std::string String(const char* global);
    int Type(const char* global);

    ScriptState* L = nullptr;
};

// Wraps a main body: ".function / .source / .registers N" + body + ".end".
std::string Main(const std::string& body, int registers = 10);

}  // namespace kal::test
