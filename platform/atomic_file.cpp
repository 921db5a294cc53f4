// Files written beside their target and renamed into place.
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/drives.h"

namespace platform {

namespace {

constexpr std::size_t random_length = 6;  // the XXXXXX of mkostemps
constexpr std::string_view suffix = ".tmp";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Directory and name of a host path; the directory is "." for a bare name.
void split(const std::string& host, std::string& directory, std::string& name) {
    std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) {
        directory = ".";
        name = host;
    } else {
        directory = slash == 0 ? "/" : host.substr(0, slash);
        name = host.substr(slash + 1);
    }
}

}  // namespace

AtomicFile::~AtomicFile() { abandon(); }

AtomicFile::Replaced AtomicFile::replace_with(std::string_view dos_target, std::string_view bytes,
                                              ReadOnlyTarget read_only, Sync sync) {
    auto host = host_path(dos_target);
    if (!host) return Replaced::not_created;
    return replace_host_with(*host, bytes, read_only, sync);
}

AtomicFile::Replaced AtomicFile::replace_host_with(const std::string& host_target,
                                                   std::string_view bytes, ReadOnlyTarget read_only,
                                                   Sync sync) {
    AtomicFile out;
    if (out.create_host(host_target, read_only) != FileStatus::ok) return Replaced::not_created;
    if (out.file().write(bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) {
        out.abandon();
        return Replaced::not_written;
    }
    return out.commit(sync) ? Replaced::done : Replaced::not_committed;
}

FileStatus AtomicFile::create(std::string_view dos_target, ReadOnlyTarget read_only) {
    abandon();
    auto host = host_path(dos_target);
    if (!host) return FileStatus::missing;
    return create_host(*host, read_only);
}

FileStatus AtomicFile::create_host(const std::string& host, ReadOnlyTarget read_only) {
    abandon();
    if (host.empty() || host.back() == '/') return FileStatus::failed;
    if (read_only == ReadOnlyTarget::refuse && access(host.c_str(), F_OK) == 0 &&
        access(host.c_str(), W_OK) != 0)
        return FileStatus::failed;
    remove_leftovers(host);
    std::string temp;
    int fd = -1;
    // Between the file's creation and its lock, another writer may take it for a
    // leftover and remove it: then this writer makes another.
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = host + "." + std::to_string(getpid()) + "." + std::string(random_length, 'X') +
               std::string(suffix);
        // mkostemps opens with O_CREAT | O_EXCL and mode 0600: the name is this
        // writer's alone, and so is the file.
        fd = mkostemps(temp.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
        if (fd < 0)
            return (errno == ENOENT || errno == ENOTDIR) ? FileStatus::missing : FileStatus::failed;
        struct stat held, named;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
            lstat(temp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            break;
        // Whoever took it removes it.
        ::close(fd);
        fd = -1;
        if (attempt >= 3) return FileStatus::failed;
    }
    file_.adopt(fd);
    temp_host_ = temp;
    target_host_ = host;
    return FileStatus::ok;
}

bool AtomicFile::commit(Sync sync) {
    if (temp_host_.empty()) return false;
    // The new file reaches the disk before it replaces the old one.
    if (sync == Sync::to_disk && fsync(file_.descriptor()) != 0) {
        abandon();
        return false;
    }
    // Renamed while still open: the lock holds until the file has left its temporary
    // name, so that no other writer takes it for a leftover in between.
    if (::rename(temp_host_.c_str(), target_host_.c_str()) != 0) {
        abandon();
        return false;
    }
    file_.close();
    temp_host_.clear();
    if (sync == Sync::none) return true;
    // And the rename does, too.
    std::string directory, name;
    split(target_host_, directory, name);
    int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::abandon() {
    file_.close();
    if (!temp_host_.empty()) unlink(temp_host_.c_str());
    temp_host_.clear();
}

bool AtomicFile::is_temporary_name(std::string_view target, std::string_view name, long& pid) {
    if (name.size() < target.size() + 1 + 1 + 1 + random_length + suffix.size()) return false;
    if (name.substr(name.size() - suffix.size()) != suffix) return false;
    name.remove_suffix(suffix.size());
    if (name.substr(0, target.size()) != target || name[target.size()] != '.') return false;
    std::string_view rest = name.substr(target.size() + 1);
    std::string_view random = rest.substr(rest.size() - random_length);
    rest.remove_suffix(random_length);
    if (rest.empty() || rest.back() != '.') return false;
    rest.remove_suffix(1);
    if (rest.empty() || rest.size() > 9 || rest[0] == '0') return false;
    long value = 0;
    for (char c : rest) {
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    for (char c : random)
        if (!is_alnum(c)) return false;
    // No pid is larger than the kernel's PID_MAX_LIMIT (2^22).
    if (value > 4194304) return false;
    pid = value;
    return true;
}

void AtomicFile::remove_leftovers(const std::string& host_target) {
    std::string directory, target;
    split(host_target, directory, target);
    if (target.empty()) return;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        long pid = 0;
        if (!is_temporary_name(target, entry->d_name, pid)) continue;
        // Never through a link, never waiting on a FIFO.
        int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        // A writer that still runs, in whatever pid namespace, holds the lock.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            unlinkat(dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    closedir(dir);
}

}  // namespace platform
