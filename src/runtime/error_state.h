// The error bookkeeping of the script thread: placeholder values for the
// next message, the position an error report names, the last command error
// and the error trapping switch.
#pragma once

#include "runtime/error_codes.h"

namespace kal {

inline constexpr int kErrorArgTextSize = 1024;
inline constexpr int kCurrentCommandSize = 32;

// Fills a "%s" placeholder; also the whole text of codes 1064 and 1238.
extern char ErrorArgText[kErrorArgTextSize];
// Fills a "%d" or "%ld" placeholder.
extern int ErrorArgNumber;
// Compiled-script line an error report names; -1 = none.
extern int CurrentLine;
// Command or script function an error report names; "----" = none.
extern char CurrentCommand[kCurrentCommandSize];
// Last code a command returned (read by GetLastError).
extern int LastCommandError;
// ExitOnError: 1 = a command error stops the script, 0 = it is only recorded.
extern int ErrorTrapping;
// Number of script callbacks that commands are running at the moment.
extern int ProtectedDepth;

// Copy text into ErrorArgText, cut to fit.
void SetErrorArgText(const char* text);
void SetErrorArgNumber(int n);
// Set CurrentCommand, cut to fit.
void SetCurrentCommand(const char* name);
bool CurrentCommandIsNone();
// Reset every global above to its initial value (used between test runs).
void ResetErrorState();

}  // namespace kal
