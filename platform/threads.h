// Processors and threads: how many a walk may use, and starting threads that take no signals.
#pragma once
#include <optional>
#include <string>

namespace platform {

// Processors this process may run on (its affinity mask); at least 1.
int usable_processors();

// The threads a walk of a drive reads directories on: VRZ_WALK_THREADS (a number from 1 to
// 256) when it is set and not empty, else usable_processors() or 32, whichever is more
// (enough requests in flight to keep a disk busy while directories are not cached). The
// walk takes fewer where the descriptor limit leaves no room for them. `malformed` holds the
// setting when it is not such a number; the count is then 1.
struct WalkThreads {
    int count = 1;
    std::optional<std::string> malformed;
};
WalkThreads walk_threads();

// Blocks every signal on the calling thread while it lives. Threads started meanwhile
// inherit the mask, so a signal sent to the process always reaches the thread that set up
// its handlers, never a helper.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    alignas(8) unsigned char saved_[128];  // the caller's sigset_t
};

}  // namespace platform
