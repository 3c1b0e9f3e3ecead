// The platform layer's entry points as the driver calls them, in order:
// InitPlatform, OpenDisplay, RunScript, and at shutdown the display's
// release stage (CloseDisplay, registered by OpenDisplay) and
// ShutdownPlatform. LoadScript installs the line hook (InstallPlayerLineHook).
#pragma once

#include <functional>

#include "runtime/error_codes.h"
#include "runtime/player_state.h"

namespace kal {

struct ScriptState;

// Chooses the backend (KALIMBRA_BACKEND), reaches the window system,
// starts the clock and the timer thread, installs the message box as the
// error box. A display that cannot be reached is only an error when the
// display opens (Backend::CheckDisplay). Errors: kErrOpenWindow (unknown backend), kErrOutOfMemory.
ErrorCode InitPlatform();
void ShutdownPlatform();

// Opens the display the settings ask for (see display.h).
ErrorCode OpenDisplay(ScriptState* L, PlayerState* state);
void CloseDisplay();

// Starts the script thread, which runs the main closure (on top of the
// stack) as a protected call, and pumps input until it ends; returns the
// script's code. Errors: kErrSetUpTimer (mouse poll timer), kErrSetUpThread (thread).
ErrorCode RunScript(ScriptState* L);
// The same with another body on the script thread (a driver-like harness).
using ScriptBody = std::function<ErrorCode(ScriptState*)>;
ErrorCode RunScriptWith(ScriptState* L, const ScriptBody& body);

// Script thread: the abort check before each line and after each wake-up:
// repaints a pending paint (at most every 10 ms), applies a pending window
// resize, and turns the quit request into the machine's abort flag.
// Returns the quit request.
int LineHook(ScriptState* L);
// The machine's line hook (calls LineHook).
void PlayerLineHook(ScriptState* L, int line);
// Installs PlayerLineHook on attention: the interpreter runs line events
// only while the main thread's requests (quit, paint, resize) are pending,
// which raise attention on the machine that RunScript runs.
void InstallPlayerLineHook(ScriptState* L);
// Script thread: sleeps until the main thread's next batch of input.
void WaitForWake(ScriptState* L);

}  // namespace kal
