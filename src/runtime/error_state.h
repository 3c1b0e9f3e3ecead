// The error bookkeeping of the script thread, in one record: placeholder
// values for the next message, the position an error report names, the
// last command error, the error trapping switch and the callback nesting.
//
// Everything reaches it the same way, through the one instance `Errors`.
// The driver reads it only after the script thread has ended; the main
// thread writes argText during start-up, before the script thread exists.
#pragma once

#include "runtime/error_codes.h"

namespace kal {

inline constexpr int kErrorArgTextSize = 1024;
inline constexpr int kCurrentCommandSize = 32;

struct ErrorState {
    // Fills a "%s" placeholder; also the whole text of kErrComposedMessage
    // and kErrScriptMessage. Set it with SetErrorArgText (cuts to fit).
    char argText[kErrorArgTextSize] = {};
    // Fills a "%d" or "%ld" placeholder (an object or argument number).
    int argNumber = 0;
    // Compiled-script line an error report names; -1 = none.
    int currentLine = -1;
    // Command or script function an error report names; "----" = none.
    // Set it with SetCurrentCommand (cuts to fit).
    char currentCommand[kCurrentCommandSize] = "----";
    // Last code a command returned (read by GetLastError).
    ErrorCode lastCommandError = kOk;
    // ExitOnError: on = a command error stops the script, off = it is only
    // recorded.
    bool trapping = true;
    // Number of script callbacks that commands are running at the moment.
    int callbackDepth = 0;
};
extern ErrorState Errors;

// Copy text into Errors.argText, cut to fit.
void SetErrorArgText(const char* text);
void SetErrorArgNumber(int n);
// Set Errors.currentCommand, cut to fit.
void SetCurrentCommand(const char* name);
bool CurrentCommandIsNone();
// A failed lookup's report: sets Errors.argNumber to the number that was not
// found and returns code (kErrBrushNotFound, kErrTimerNotFound, ...).
inline ErrorCode NotFoundError(ErrorCode code, int number) {
    SetErrorArgNumber(number);
    return code;
}
// Reset the record to its initial values (used between test runs).
void ResetErrorState();

}  // namespace kal
