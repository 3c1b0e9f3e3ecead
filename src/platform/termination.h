// SIGINT and SIGTERM end the player promptly, whatever it is doing: a
// running script stops at its next line or wait, as when the window is
// closed; an open message box or dialog program is ended (every child
// process the player started goes with it); no new box opens; and the
// program ends by the same signal once its own shutdown has run, so the
// shell and any parent see why it ended. A process that is still alive a
// few seconds after the signal (a command deep in work of its own) is
// ended on the spot; a second signal ends it at once.
//
// The signals are blocked in every thread and taken by one watcher
// thread (sigtimedwait), so nothing runs in a signal handler. Programs the
// player starts get the default dispositions and an empty signal mask
// (ResetSignalsForChild).
#pragma once

#include <spawn.h>

namespace kal {

// Main thread, before any other thread exists. Idempotent.
void InstallTerminationHandling();
// 0, or the signal that asked the player to end (any thread).
int TerminationSignal();
// Called on the watcher thread right after a signal, before the children
// are ended: the platform asks the running script to quit and wakes both
// threads. Null: nothing beyond ending the children.
using TerminationFn = void (*)();
void SetTerminationHandler(TerminationFn fn);
// Signals every child process of the player (zombies excepted); the number
// of processes signalled.
int SignalChildProcesses(int sig);
// For posix_spawn: the child starts with an empty signal mask and the
// default actions for SIGINT and SIGTERM.
void ResetSignalsForChild(posix_spawnattr_t* attr);
// End of the program: after a termination signal the process ends by it
// (default action); otherwise returns.
void FinishTermination();

}  // namespace kal
