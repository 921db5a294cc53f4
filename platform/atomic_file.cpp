// Files written beside their target and renamed into place.
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/drives.h"

namespace platform {

namespace {

constexpr std::size_t random_length = 6;  // the XXXXXX of mkostemp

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
    std::string temp =
        host + "." + std::to_string(getpid()) + "." + std::string(random_length, 'X');
    // mkostemp opens with O_CREAT | O_EXCL: the name is this writer's alone.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileStatus::missing : FileStatus::failed;
    // mkostemp makes the file private; the target gets ordinary permissions.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_.adopt(fd);
    temp_host_ = temp;
    target_host_ = host;
    return FileStatus::ok;
}

bool AtomicFile::commit() {
    if (temp_host_.empty()) return false;
    file_.close();
    if (::rename(temp_host_.c_str(), target_host_.c_str()) != 0) {
        abandon();
        return false;
    }
    temp_host_.clear();
    return true;
}

void AtomicFile::abandon() {
    file_.close();
    if (!temp_host_.empty()) unlink(temp_host_.c_str());
    temp_host_.clear();
}

bool AtomicFile::is_temporary_name(std::string_view target, std::string_view name, long& pid) {
    if (name.size() < target.size() + 1 + 1 + 1 + random_length) return false;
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
    pid = value;
    return true;
}

void AtomicFile::remove_leftovers(const std::string& host_target) {
    std::string directory, target;
    split(host_target, directory, target);
    if (target.empty()) return;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return;
    const long own = static_cast<long>(getpid());
    while (dirent* entry = readdir(dir)) {
        long pid = 0;
        if (!is_temporary_name(target, entry->d_name, pid) || pid == own) continue;
        // A process of that pid, whoever's it is, may still be writing.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

}  // namespace platform
