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

// True when the host directory is, or lies below, a mount point that the file-system
// table names and that has nothing mounted on it now: the empty directory an unplugged
// medium leaves behind. The table is /etc/fstab; VRZ_FSTAB names another (for tests).
bool awaits_mount(const std::string& host_directory);

}  // namespace platform
