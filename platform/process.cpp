// Ending the process, and the terminal restore hook.
#include "platform/process.h"

#include <unistd.h>

#include <atomic>

#include "platform/output.h"

namespace platform {

namespace {
std::atomic<RestoreHook> restore_hook{nullptr};
}

void set_restore_hook(RestoreHook hook) { restore_hook.store(hook); }

void run_restore_hook() {
    RestoreHook hook = restore_hook.exchange(nullptr);
    if (hook) hook();
}

void end_process(int exit_code) {
    run_restore_hook();
    flush_stdout();
    _exit(exit_code);
}

}  // namespace platform
