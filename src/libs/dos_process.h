// Running programs for Execute and Run: the command line goes to /bin/sh -c
// exactly as the script gives it.
#pragma once

#include <string>

namespace kal {

// The program name of a command line: up to the closing double quote when
// it starts with one, else up to the first space. False when the closing
// quote is missing.
bool CommandProgram(const std::string& line, std::string* program);
// Runs the line and waits until it has ended; false when no shell could be
// started.
bool RunAndWait(const std::string& line);
// Starts the line and returns at once; the program is left to run on its
// own (it is not a child of the player, so it leaves no zombie behind).
bool RunDetached(const std::string& line);

}  // namespace kal
