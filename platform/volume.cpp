// Volume label and serial number, from the mount table and /dev/disk.
#include "platform/volume.h"

#include <dirent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "names/ascii_text.h"
#include "platform/drives.h"
#include "platform/mount_table.h"

namespace platform {

namespace {

// /dev/disk/by-label writes unusual bytes as \xHH.
std::string unescape_hex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound makes sure two characters follow the x. MY\x20DISK becomes "MY DISK": i += 3
        // and the loop's own step pass the four characters of the escape.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out.push_back(
                static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string real(const std::string& path) {
    // With a null buffer realpath allocates the result, which is freed below after copying. A path
    // that cannot be resolved is used as given.
    char* r = realpath(path.c_str(), nullptr);
    if (!r) return path;
    std::string result(r);
    free(r);
    return result;
}

// The mount that holds a host path: the longest mount point above it.
Mount mount_of(const std::string& host) {
    Mount best;
    // Links are resolved first, because a drive's root may be a link into another mount than its
    // spelling suggests.
    std::string path = real(host);
    for (const Mount& m : mount_table()) {
        // The byte after the prefix must be a slash or the end: /home holds /home/x but not
        // /homework. "/" needs its own case, as it already ends in the slash.
        bool holds =
            m.point == "/" || (path.compare(0, m.point.size(), m.point) == 0 &&
                               (path.size() == m.point.size() || path[m.point.size()] == '/'));
        // Later lines mount over earlier ones at the same point.
        if (holds && m.point.size() >= best.point.size()) best = m;
    }
    return best;
}

// The name of the /dev/disk/<folder> link that points at the device, unescaped.
std::optional<std::string> disk_link_for(const std::string& folder, const std::string& device) {
    // Sources that are not paths, such as tmpfs, have no device link to look for.
    if (device.empty() || device[0] != '/') return std::nullopt;
    // Both sides are resolved, so a device named through a link of its own still matches.
    std::string target = real(device);
    std::string dir = "/dev/disk/" + folder;
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (real(dir + "/" + e->d_name) == target) {
            found = unescape_hex(e->d_name);
            break;
        }
    }
    closedir(d);
    return found;
}

std::string hex_digits(const std::string& uuid) {
    std::string digits;
    for (char c : uuid)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(ascii_upper(c));
    return digits;
}

std::string dashed(const std::string& eight) {
    return eight.substr(0, 4) + "-" + eight.substr(4, 4);
}

}  // namespace

std::optional<std::string> volume_label(char drive) {
    auto root = drive_root(drive);
    if (!root) return std::nullopt;
    Mount m = mount_of(*root);
    auto label = disk_link_for("by-label", m.source);
    // An empty text means a mapped drive without a label, which callers can tell from a drive that
    // is not mapped.
    if (!label) return std::string();
    return label->substr(0, 11);
}

std::optional<std::string> find_first_volume_label(std::string_view pattern) {
    if (pattern.size() < 2 || pattern[1] != ':') return std::nullopt;
    auto label = volume_label(pattern[0]);
    if (!label || label->empty()) return std::nullopt;
    return label;
}

std::optional<std::string> volume_serial_text(char drive) {
    auto root = drive_root(drive);
    if (!root) return std::nullopt;
    Mount m = mount_of(*root);
    if (auto uuid = disk_link_for("by-uuid", m.source)) {
        std::string digits = hex_digits(*uuid);
        // The digits have lost their dash by now, so 1A2B-3C4D arrives as 1A2B3C4D and is dashed
        // again.
        if ((m.type == "vfat" || m.type == "exfat" || m.type == "msdos") && digits.size() == 8)
            return dashed(digits);
        // The last 8 of the 16 digits are the low 32 bits: 0123456789ABCDEF gives 89AB-CDEF.
        if ((m.type == "ntfs" || m.type == "ntfs3" || m.type == "fuseblk") && digits.size() == 16)
            return dashed(digits.substr(8));
        if (digits.size() >= 8) return dashed(digits.substr(0, 8));
    }
    struct statvfs st;
    if (statvfs(root->c_str(), &st) != 0) return std::nullopt;
    char text[16];
    // Masked to 32 bits so that each half prints as four digits: 0x1234ABCD gives 1234-ABCD.
    unsigned long low = static_cast<unsigned long>(st.f_fsid) & 0xFFFFFFFFUL;
    std::snprintf(text, sizeof text, "%04lX-%04lX", low >> 16, low & 0xFFFF);
    return std::string(text);
}

}  // namespace platform
