// Handing the change of directory straight to the command interpreter.
#include "platform/cd_hand_off.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/environment.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace platform {

namespace {

// Whether a descriptor is one a shell function opened for the hand-off: open for
// writing, on an empty regular file of this user's with one link, in a directory of this
// user's that no one else may enter (not a link). A VRZ_CD_FD exported by mistake names
// a descriptor that is none of that, and nothing is written on it.
bool opened_for_hand_off(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 || st.st_uid != geteuid() ||
        st.st_nlink != 1)
        return false;
    char buffer[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (path[0] != '/' || slash == std::string::npos) return false;
    struct stat named, directory;
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    // The name still leads to this very file (not " (deleted)", not replaced).
    if (lstat(path.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
        return false;
    return lstat(parent.c_str(), &directory) == 0 && S_ISDIR(directory.st_mode) &&
           directory.st_uid == geteuid() && (directory.st_mode & 077) == 0;
}

// The descriptor VRZ_CD_FD names: decimal digits for a descriptor that is open and was
// opened for the hand-off.
std::optional<int> hand_off_descriptor() {
    auto value = env("VRZ_CD_FD");
    if (!value || value->empty() || value->size() > 6) return std::nullopt;
    int fd = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') return std::nullopt;
        fd = fd * 10 + (c - '0');
    }
    if (fcntl(fd, F_GETFD) < 0) return std::nullopt;
    if (!opened_for_hand_off(fd)) return std::nullopt;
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
