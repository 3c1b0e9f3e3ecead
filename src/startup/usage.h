// What the player prints when asked about itself: the usage with
// --help or -h, the version with --version. Only a player without an
// appended applet answers them, and only as its first argument; anywhere
// else they reach the script like every other custom argument.
#pragma once

namespace kal {

// Prints the usage or the version to standard output and returns true
// when the command line asks for it (the program then ends with status 0).
bool AnswerInformationRequest(int argc, char** argv, bool appletAppended);

}  // namespace kal
