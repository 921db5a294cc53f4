// Ending the process, and the one clean-up that must run on every way out.
#pragma once

namespace platform {

// A routine that puts the terminal back; run once by end_process and by the fatal
// signal handlers. Must be async-signal-safe. nullptr removes it.
using RestoreHook = void (*)();
void set_restore_hook(RestoreHook hook);
// Runs the hook (if any) and clears it.
void run_restore_hook();

// Flushes standard output and ends the process with the exit code.
[[noreturn]] void end_process(int exit_code);

}  // namespace platform
