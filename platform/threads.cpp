// Processors and threads: the affinity mask, VRZ_WALK_THREADS and signal masks.
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <cstring>

#include "platform/environment.h"

namespace platform {

static_assert(sizeof(sigset_t) <= 128, "SignalsHeld keeps a sigset_t");

// A directory that is not cached is read from the disk while its thread waits, and a
// disk (a solid-state one most of all) answers many requests at once: with as many
// threads as processors, a walk of a cold drive keeps it idle most of the time. Threads
// that wait cost nothing when the directories are cached, where the processors set the
// pace whatever the count; so the walk keeps this many requests in flight at least.
constexpr int requests_a_disk_keeps_busy = 32;

int usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

WalkThreads walk_threads() {
    WalkThreads result;
    auto setting = env("VRZ_WALK_THREADS");
    if (!setting || setting->empty()) {
        result.count = std::max(usable_processors(), requests_a_disk_keeps_busy);
        return result;
    }
    int count = 0;
    for (char c : *setting) {
        if (c < '0' || c > '9' || count > 256) {
            count = 0;
            break;
        }
        count = count * 10 + (c - '0');
    }
    if (count < 1 || count > 256)
        result.malformed = *setting;
    else
        result.count = count;
    return result;
}

SignalsHeld::SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, reinterpret_cast<sigset_t*>(saved_));
}

SignalsHeld::~SignalsHeld() {
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr);
}

}  // namespace platform
