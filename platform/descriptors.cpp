// File descriptors: the limit, the count held, and waiting for one.
#include "platform/descriptors.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

long raise_descriptor_limit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        struct rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // An unlimited hard limit leaves the kernel's own (nr_open) in force.
    constexpr rlim_t plenty = 1 << 20;
    return static_cast<long>(std::min(limit.rlim_cur, plenty));
}

int open_descriptor_count() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 16;  // no /proc: a guess on the safe side
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count - 1;  // the directory's own
}

bool wait_for_descriptor(int attempt) {
    // 1, 2, 4 ... 64 ms, then 100 ms at a time: about 30 s in all.
    constexpr int last_attempt = 300;
    if (attempt >= last_attempt) return false;
    int ms = attempt < 7 ? 1 << attempt : 100;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
}

}  // namespace platform
