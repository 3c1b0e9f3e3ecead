// Compiling snippets in memory for tests.
#pragma once

#include <map>
#include <string>

#include "compiler/compiler.h"

namespace kal::test {

// Constants the tests use in place of the player's tables.
const compiler::ConstantResolver& TestConstants();

// Compiles text as "main.kls"; extra files are readable by include name.
compiler::CompileResult CompileSnippet(const std::string& text,
                                       const std::map<std::string, std::string>& files = {});

}  // namespace kal::test
