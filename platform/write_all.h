// Writing a whole buffer to a file descriptor.
#pragma once
#include <cstddef>

namespace platform {

// Writes every byte, retrying after interruptions; false when the descriptor fails (a
// terminal or pipe that is gone takes nothing more, which most callers may ignore).
// Async-signal-safe.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace platform
