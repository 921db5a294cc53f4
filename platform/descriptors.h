// File descriptors: how many a process may hold, and waiting for one when they run out.
#pragma once

namespace platform {

// Raises the soft limit of open descriptors to the hard one; the soft limit then.
long raise_descriptor_limit();

// Descriptors this process holds now.
int open_descriptor_count();

// Waits a little before an open that failed for want of a descriptor is tried again:
// longer with each `attempt` (0, 1, ...). False once the waits together would pass about
// half a minute: then none is coming.
bool wait_for_descriptor(int attempt);

}  // namespace platform
