// The kernel's mount table, read once per process.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct Mount {
    std::string point;   // unescaped mount point
    std::string type;    // file system type, e.g. "ext4", "proc"
    std::string source;  // device or source, e.g. "/dev/sda1"
};

// /proc/self/mountinfo in its own order (a later mount at the same point covers an earlier).
const std::vector<Mount>& mount_table();

}  // namespace platform
