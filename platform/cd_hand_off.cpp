// Handing the change of directory straight to the command interpreter.
#include "platform/cd_hand_off.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/environment.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace platform {

namespace {

// The descriptor VRZ_CD_FD names: decimal digits for a descriptor that is open.
std::optional<int> hand_off_descriptor() {
    auto value = env("VRZ_CD_FD");
    if (!value || value->empty() || value->size() > 6) return std::nullopt;
    int fd = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') return std::nullopt;
        fd = fd * 10 + (c - '0');
    }
    if (fcntl(fd, F_GETFD) < 0) return std::nullopt;
    return fd;
}

}  // namespace

void hand_to_interpreter(const std::string& command) {
    auto fd = hand_off_descriptor();
    if (!fd) return;
    auto interpreter = command_interpreter();
    if (!interpreter) return;

    // Everything this program had to say is said, and the terminal is as it found it.
    run_restore_hook();
    flush_stdout();
    if (write(*fd, "+", 1) != 1) return;
    if (dup2(*fd, STDOUT_FILENO) < 0) _exit(127);
    if (*fd != STDOUT_FILENO) close(*fd);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) dup2(null, STDERR_FILENO);
    unsetenv("VRZ_CD_FD");

    const char* argv[] = {interpreter->c_str(), "/c", command.c_str(), nullptr};
    execv(interpreter->c_str(), const_cast<char* const*>(argv));
    _exit(127);
}

}  // namespace platform
