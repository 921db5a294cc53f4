// Files written beside their target and renamed into place.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/drives.h"

namespace platform {

AtomicFile::~AtomicFile() { abandon(); }

FileStatus AtomicFile::create(std::string_view dos_target) {
    abandon();
    auto host = host_path(dos_target);
    if (!host) return FileStatus::missing;
    // A read-only target is refused as opening it for writing would refuse it.
    if (access(host->c_str(), F_OK) == 0 && access(host->c_str(), W_OK) != 0) return FileStatus::failed;
    std::string temp = *host + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? FileStatus::missing : FileStatus::failed;
    // mkostemp makes the file private; the target gets ordinary permissions.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    ::close(fd);
    if (file_.create(temp) != FileStatus::ok) {
        unlink(temp.c_str());
        return FileStatus::failed;
    }
    temp_host_ = temp;
    target_host_ = *host;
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

}  // namespace platform
