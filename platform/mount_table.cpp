// Reading /proc/self/mountinfo.
#include "platform/mount_table.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Mount points are written with \040-style octal escapes for blanks and the like.
std::string unescape_octal(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash with fewer than three characters behind it cannot start an escape. The
        // length test also keeps text[i + k] in range. Anything that is not a full escape is
        // copied as it stands.
        bool escape = text[i] == '\\' && i + 3 < text.size();
        for (std::size_t k = 1; escape && k <= 3; ++k)
            escape = text[i + k] >= '0' && text[i + k] <= '7';
        if (escape) {
            // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a blank. Together with the loop's own
            // step, the jump by 3 passes all four characters.
            out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                            (text[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// When the kernel's table cannot be opened, the first getline fails and the list stays empty.
std::vector<Mount> read_mount_table() {
    std::vector<Mount> mounts;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mountpoint options [optional...] - fstype source super
        std::istringstream fields(line);
        std::string id, parent, device, root, point, field;
        fields >> id >> parent >> device >> root >> point;
        // The number of optional fields varies from line to line, so words are dropped until the
        // lone "-"; type and source are the two words behind it. On a line without "-" both stay
        // empty, but the mount is still listed.
        while (fields >> field && field != "-") {
        }
        Mount m;
        fields >> m.type >> m.source;
        m.point = unescape_octal(point);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// The mount points a file-system table names ("/" and swap left out).
std::vector<std::string> table_mount_points(const std::string& file) {
    std::vector<std::string> points;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, point, type;
        // Lines with fewer than three words, blank ones among them, fail the extraction. It runs
        // first, so source has at least one character when source[0] is read.
        if (!(fields >> source >> point >> type) || source[0] == '#') continue;
        // Unescaped and cut to "/media/usb" from "/media/usb/", the name can be compared directly
        // with the points of mount_table.
        point = unescape_octal(point);
        while (point.size() > 1 && point.back() == '/') point.pop_back();
        if (point.empty() || point[0] != '/' || point == "/" || type == "swap") continue;
        points.push_back(point);
    }
    return points;
}

}  // namespace

const std::vector<Mount>& mount_table() {
    // Filled on the first call and kept, so awaits_mount does not see anything mounted or
    // unmounted later in the process.
    static const std::vector<Mount> mounts = read_mount_table();
    return mounts;
}

bool awaits_mount(const std::string& host_directory) {
    const char* table = std::getenv("VRZ_FSTAB");
    for (const std::string& point : table_mount_points(table && *table ? table : "/etc/fstab")) {
        // The match must end where a path component ends: "/mnt/usb" holds "/mnt/usb" and
        // "/mnt/usb/a" but not "/mnt/usb2", whose character at index 8 is '2'.
        bool holds = host_directory.compare(0, point.size(), point) == 0 &&
                     (host_directory.size() == point.size() || host_directory[point.size()] == '/');
        if (!holds) continue;
        bool mounted = false;
        for (const Mount& m : mount_table()) mounted = mounted || m.point == point;
        // One enclosing point without a mount is enough, even when another point above the
        // directory is mounted.
        if (!mounted) return true;
    }
    return false;
}

}  // namespace platform
