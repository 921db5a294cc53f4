// Directory enumeration with getdents64: one system call reads hundreds of entries.
#include "platform/dir_enum.h"

#include "platform/mount_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace platform {

namespace {

struct linux_dirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

const std::set<std::string>& virtual_types() {
    static const std::set<std::string> types = {
        "proc",      "sysfs",      "devtmpfs", "devpts",  "cgroup",    "cgroup2",
        "debugfs",   "tracefs",    "securityfs", "pstore", "bpf",      "mqueue",
        "hugetlbfs", "fusectl",    "configfs", "autofs",  "binfmt_misc", "efivarfs",
        "nfs",       "nfs4",       "cifs",     "smb3",    "fuse.sshfs",
    };
    return types;
}

bool under(const std::string& path, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return path.compare(0, n, prefix) == 0 && (path.size() == n || path[n] == '/');
}

// Mount points of virtual and network file systems, read once.
const std::set<std::string>& system_mounts() {
    static const std::set<std::string> mounts = [] {
        std::set<std::string> result;
        for (const Mount& m : mount_table()) {
            bool system = virtual_types().count(m.type) > 0;
            if (m.type == "tmpfs" && (under(m.point, "/dev") || under(m.point, "/run"))) system = true;
            if (system && m.point != "/") result.insert(m.point);
        }
        return result;
    }();
    return mounts;
}

}  // namespace

bool representable_name(std::string_view name) {
    for (unsigned char c : name)
        if (c == '\\' || c == '"' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool is_system_mount(std::string_view host_path) {
    return system_mounts().count(std::string(host_path)) > 0;
}

struct DirReader::State {
    int fd = -1;
    std::string path;
    // Names in this directory that are system mount points (rare: most directories hold none).
    std::set<std::string> excluded;
    std::size_t pos = 0;
    std::size_t end = 0;
    alignas(8) char buffer[64 * 1024];
};

DirReader::DirReader() : state_(std::make_unique<State>()) {}
DirReader::~DirReader() { close(); }

bool DirReader::open(const std::string& host_path) {
    close();
    state_->fd = ::open(host_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (state_->fd < 0) return false;
    state_->path = host_path;
    state_->pos = state_->end = 0;
    state_->excluded.clear();
    std::string prefix = host_path;
    if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
    for (const auto& point : system_mounts()) {
        if (point.compare(0, prefix.size(), prefix) == 0 &&
            point.find('/', prefix.size()) == std::string::npos)
            state_->excluded.insert(point.substr(prefix.size()));
    }
    return true;
}

void DirReader::close() {
    if (state_ && state_->fd >= 0) ::close(state_->fd);
    if (state_) state_->fd = -1;
}

bool DirReader::next(std::string_view& name, bool& is_directory) {
    State& s = *state_;
    if (s.fd < 0) return false;
    while (true) {
        if (s.pos >= s.end) {
            long n = syscall(SYS_getdents64, s.fd, s.buffer, sizeof s.buffer);
            if (n <= 0) return false;
            s.pos = 0;
            s.end = static_cast<std::size_t>(n);
        }
        auto* entry = reinterpret_cast<linux_dirent64*>(s.buffer + s.pos);
        s.pos += entry->d_reclen;
        std::string_view entry_name(entry->d_name);
        bool dot_or_dotdot = entry_name == "." || entry_name == "..";
        if (!dot_or_dotdot && entry_name[0] == '.') continue;  // hidden
        bool dir;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(s.fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            dir = S_ISDIR(st.st_mode);
        } else {
            dir = entry->d_type == DT_DIR;
        }
        if (dir && !dot_or_dotdot) {
            if (!representable_name(entry_name)) continue;
            if (!s.excluded.empty() && s.excluded.count(std::string(entry_name))) continue;
        }
        name = entry_name;
        is_directory = dir;
        return true;
    }
}

std::vector<DirEntry> list_directory(const std::string& host_path) {
    std::vector<DirEntry> entries;
    DirReader reader;
    if (!reader.open(host_path)) return entries;
    std::string_view name;
    bool is_directory;
    while (reader.next(name, is_directory)) entries.push_back({std::string(name), is_directory});
    return entries;
}

}  // namespace platform
