// Directory enumeration with getdents64: one system call reads hundreds of entries.
#include "platform/dir_enum.h"

#include "platform/mount_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
        "proc",      "sysfs",   "devtmpfs",   "devpts", "cgroup",      "cgroup2",
        "debugfs",   "tracefs", "securityfs", "pstore", "bpf",         "mqueue",
        "hugetlbfs", "fusectl", "configfs",   "autofs", "binfmt_misc", "efivarfs",
        "nfs",       "nfs4",    "cifs",       "smb3",   "fuse.sshfs",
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
            if (m.type == "tmpfs" && (under(m.point, "/dev") || under(m.point, "/run")))
                system = true;
            if (system && m.point != "/") result.insert(m.point);
        }
        return result;
    }();
    return mounts;
}

// True when a name can stand in the system's paths and line-based files.
bool representable_name(std::string_view name) {
    for (unsigned char c : name)
        if (c == '\\' || c == '"' || c < 0x20 || c == 0x7F) return false;
    return true;
}

// A name of a directory entry (at most 255 bytes) as the system calls take it.
struct ZeroEnded {
    char text[256];
    bool set(std::string_view name) {
        if (name.size() >= sizeof text) return false;
        name.copy(text, name.size());
        text[name.size()] = '\0';
        return true;
    }
};

}  // namespace

bool is_system_mount(std::string_view host_path) {
    return system_mounts().count(std::string(host_path)) > 0;
}

bool has_system_mounts_below(std::string_view host_directory) {
    std::string prefix(host_directory);
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    const auto& mounts = system_mounts();
    auto it = mounts.lower_bound(prefix);
    return it != mounts.end() && it->compare(0, prefix.size(), prefix) == 0;
}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        device_ = other.device_;
        lacked_descriptor_ = other.lacked_descriptor_;
        other.fd_ = -1;
    }
    return *this;
}

namespace {

// Whether an open directory is the root of a mount (a bind mount of the same file
// system, say). Where the kernel cannot tell, it is not.
bool is_mount_root(int fd) {
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx stx;
    return statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &stx) == 0 &&
           (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
           (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
#else
    (void)fd;
    return false;
#endif
}

}  // namespace

// Takes an open directory's descriptor, when it is the directory of that inode number on
// the file system of the directory it was opened from (device_ still the parent's). A
// mount point lists the inode of the directory below the mount, so a directory of
// another file system, or the root of a mount of the same one, passes.
bool DirHandle::adopt(int fd, std::uint64_t inode) {
    lacked_descriptor_ = fd < 0 && (errno == EMFILE || errno == ENFILE);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 ||
        (inode != 0 && st.st_dev == device_ && st.st_ino != inode && !is_mount_root(fd))) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    device_ = st.st_dev;
    return true;
}

bool DirHandle::open(const std::string& host_path) {
    close();
    return adopt(::open(host_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), 0);
}

bool DirHandle::open_below(const DirHandle& parent, std::string_view name, std::uint64_t inode) {
    close();
    lacked_descriptor_ = false;
    ZeroEnded zero_ended;
    if (parent.fd_ < 0 || !zero_ended.set(name)) return false;
    device_ = parent.device_;
    return adopt(
        ::openat(parent.fd_, zero_ended.text, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
        inode);
}

bool DirHandle::open_path_below(const DirHandle& top, const std::vector<std::string_view>& names,
                                std::uint64_t inode) {
    close();
    lacked_descriptor_ = false;
    if (names.empty()) return false;
    DirHandle step;
    const DirHandle* from = &top;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        DirHandle below;
        if (!below.open_below(*from, names[i])) {
            lacked_descriptor_ = below.lacked_descriptor_;
            return false;
        }
        step = std::move(below);
        from = &step;
    }
    DirHandle last;
    bool opened = last.open_below(*from, names.back(), inode);
    *this = std::move(last);
    return opened;
}

bool DirHandle::has_no_subdirectories(std::string_view name, const LeafRule& rule) const {
    ZeroEnded zero_ended;
    if (!rule.usable || fd_ < 0 || !zero_ended.set(name)) return false;
    struct stat st;
    if (fstatat(fd_, zero_ended.text, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_nlink == 2 && st.st_dev == rule.device;
}

LeafRule LeafRule::for_top(const std::string& host_path) {
    // The file systems' magic numbers (statfs f_type).
    constexpr unsigned long ext2_3_4 = 0xEF53, xfs = 0x58465342, tmpfs = 0x01021994;
    LeafRule rule;
    struct statfs fs;
    struct stat st;
    if (statfs(host_path.c_str(), &fs) != 0 || stat(host_path.c_str(), &st) != 0) return rule;
    const auto type = static_cast<unsigned long>(fs.f_type);
    rule.usable = type == ext2_3_4 || type == xfs || type == tmpfs;
    rule.device = st.st_dev;
    return rule;
}

void DirHandle::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

struct DirReader::State {
    int fd = -1;
    bool borrowed = false;  // fd belongs to a DirHandle
    std::string path;       // the directory being read, ending with "/"
    // Names in this directory that are system mount points (rare: most directories hold none).
    std::set<std::string> excluded;
    std::size_t pos = 0;
    std::size_t end = 0;
    std::uint64_t inode = 0;  // of the entry given last
    // Directories read before and kept open, each an ancestor of the next, so that a
    // subdirectory is opened relative to its parent instead of by its whole path: the
    // kernel then looks up one name, not every component again. At most max_kept.
    struct Kept {
        std::size_t length;  // of its path, a prefix of kept_path
        int fd;
    };
    std::vector<Kept> kept;
    std::string kept_path;  // path of the innermost kept directory
    static constexpr std::size_t max_kept = 64;
    alignas(8) char buffer[64 * 1024];

    // Reading begins; the names of system mount points in the directory are noted.
    void start() {
        pos = end = 0;
        excluded.clear();
        if (path.empty()) return;
        const auto& mounts = system_mounts();
        for (auto it = mounts.lower_bound(path); it != mounts.end(); ++it) {
            if (it->compare(0, path.size(), path) != 0) break;
            if (it->find('/', path.size()) == std::string::npos)
                excluded.insert(it->substr(path.size()));
        }
    }

    void release_kept(std::size_t keep) {
        while (kept.size() > keep) {
            ::close(kept.back().fd);
            kept.pop_back();
        }
    }
};

DirReader::DirReader() : state_(std::make_unique<State>()) {}
DirReader::~DirReader() {
    close();
    state_->release_kept(0);
}

bool DirReader::open(const std::string& host_path) {
    close();
    State& s = *state_;
    s.path = host_path;
    if (s.path.empty() || s.path.back() != '/') s.path.push_back('/');
    // Only ancestors of this directory stay kept.
    std::size_t common = 0;
    std::size_t limit = std::min(s.path.size() - 1, s.kept_path.size());
    while (common < limit && s.path[common] == s.kept_path[common]) ++common;
    std::size_t keep = s.kept.size();
    while (keep > 0 && s.kept[keep - 1].length > common) --keep;
    s.release_kept(keep);

    if (!s.kept.empty()) {
        const State::Kept& parent = s.kept.back();
        s.fd = ::openat(parent.fd, s.path.c_str() + parent.length,
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Out of descriptors: give the kept ones back and open by the whole path.
        if (s.fd < 0 && (errno == EMFILE || errno == ENFILE)) s.release_kept(0);
    }
    if (s.fd < 0 && s.kept.empty())
        s.fd = ::open(s.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s.fd < 0) return false;
    s.start();
    return true;
}

void DirReader::read(const DirHandle& directory, std::string_view host_path) {
    close();
    State& s = *state_;
    s.fd = directory.fd_;
    s.borrowed = true;
    s.path = host_path;
    s.start();
}

void DirReader::close() {
    if (!state_ || state_->fd < 0) return;
    State& s = *state_;
    if (s.borrowed) {
        s.fd = -1;
        s.borrowed = false;
        return;
    }
    // Kept for opening its subdirectories, until a directory outside it is opened.
    if (s.kept.size() < State::max_kept) {
        s.kept.push_back({s.path.size(), s.fd});
        s.kept_path = s.path;
    } else {
        ::close(s.fd);
    }
    s.fd = -1;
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
        s.inode = entry->d_ino;
        return true;
    }
}

std::uint64_t DirReader::inode() const { return state_->inode; }

}  // namespace platform
