// The platform layer's entry points as the driver calls them: InitPlatform
// before anything else and ShutdownPlatform last; in between, the layers
// above open the display and run the script on RunScriptWith's message
// loop.
#pragma once

#include <functional>

#include "runtime/error_codes.h"

namespace kal {

// The machine's state as the platform passes it through to the script
// thread's body and the abort check; the platform never looks inside.
struct ScriptState;

// Chooses the backend (KALIMBRA_BACKEND), reaches the window system,
// starts the clock and the timer thread, installs the message box as the
// error box. A display that cannot be reached is only an error when the
// display opens (Backend::CheckDisplay). Errors: kErrOpenWindow (unknown backend), kErrOutOfMemory.
ErrorCode InitPlatform();
// Closes the display (through the closer the display installed), stops
// the timer thread and shuts the backend down.
void ShutdownPlatform();

// The display installs its CloseDisplay here when it opens, so that
// ShutdownPlatform closes the window before the backend goes.
using DisplayCloser = void (*)();
void SetDisplayCloser(DisplayCloser close);

// Starts the script thread, which runs body, and pumps input until it
// ends; returns body's code. Errors: kErrSetUpTimer (mouse poll timer),
// kErrSetUpThread (thread).
using ScriptBody = std::function<ErrorCode(ScriptState*)>;
ErrorCode RunScriptWith(ScriptState* L, const ScriptBody& body);

// Script thread: sleeps until the main thread's next batch of input.
void WaitForWake(ScriptState* L);

// The abort check that waits inside the platform (WaitMs) run after each
// wake-up; returns the quit request. The display installs its LineHook
// here when it opens; without one the check only reads the quit request.
using AbortCheck = int (*)(ScriptState* L);
void SetAbortCheck(AbortCheck check);
int RunAbortCheck(ScriptState* L);

}  // namespace kal
