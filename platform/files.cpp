// Files by DOS path: binary handles, text streams, existence and deletion.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/drives.h"
#include "platform/small_file.h"
#include "platform/write_all.h"

namespace platform {

namespace {

// Translates DOS paths to host paths and runs POSIX calls on them, reducing errors to missing or
// failed. File owns one descriptor, -1 when closed, and its open calls close the old one before
// trying the new path. TextFile reads through a File: fill adds chunks to buffer_, pos_ marks the
// next unread byte, and read_line takes characters from there. A path without a host path counts
// as missing, or false, before any system call on it.
FileStatus status_of_errno(int error) {
    return (error == ENOENT || error == ENOTDIR) ? FileStatus::missing : FileStatus::failed;
}

}  // namespace

FileStatus path_status(std::string_view dos) {
    auto host = host_path(dos);
    if (!host) return FileStatus::missing;
    struct stat st;
    // stat follows links, so a link whose target is gone counts as missing.
    if (stat(host->c_str(), &st) == 0) return FileStatus::ok;
    return status_of_errno(errno);
}

bool is_host_directory(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool directory_opens(std::string_view dos) {
    auto host = host_path(dos);
    if (!host) return false;
    // Actually opening it also tests the permission to read, which stat would not show;
    // O_DIRECTORY refuses everything but a directory.
    int fd = ::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool delete_file(std::string_view dos) {
    auto host = host_path(dos);
    // unlink removes a link itself, not its target.
    return host && unlink(host->c_str()) == 0;
}

// The source gives up its descriptor, or both destructors would close the same number.
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    // Without this test, assigning a File to itself would close its descriptor and lose it.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

File::~File() { close(); }

FileStatus File::open_read(std::string_view dos) {
    close();
    auto host = host_path(dos);
    if (!host) return FileStatus::missing;
    fd_ = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return status_of_errno(errno);
    struct stat st;
    // A read-only open succeeds on a directory, so the type is checked afterwards.
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        close();
        return FileStatus::failed;
    }
    return FileStatus::ok;
}

FileStatus File::open_regular(std::string_view dos) {
    close();
    auto host = host_path(dos);
    if (!host) return FileStatus::missing;
    int error = 0;
    // The error number is not passed on; every problem other than missing becomes failed.
    switch (open_regular_host(*host, *this, error)) {
    case SmallFileProblem::none:
        return FileStatus::ok;
    case SmallFileProblem::missing:
        return FileStatus::missing;
    default:
        return FileStatus::failed;
    }
}

void File::adopt(int fd) {
    // Closes first, so fd must not be the descriptor this object already holds.
    close();
    fd_ = fd;
}

FileStatus File::create(std::string_view dos) {
    close();
    auto host = host_path(dos);
    if (!host) return FileStatus::missing;
    fd_ = ::open(host->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return status_of_errno(errno);
    return FileStatus::ok;
}

FileStatus File::create_new(std::string_view dos) {
    close();
    auto host = host_path(dos);
    if (!host) return FileStatus::missing;
    // An existing name fails with EEXIST, which status_of_errno reports as failed, not missing.
    fd_ = ::open(host->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return status_of_errno(errno);
    return FileStatus::ok;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes a second close harmless, as when the destructor follows an explicit
    // call.
    fd_ = -1;
}

// Reads until count bytes, the end of the file or a failure.
long File::read(void* buffer, std::size_t count) {
    char* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    // One read may deliver less than asked, so the loop goes on until the count is met or the file
    // ends.
    while (done < count) {
        ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes read before the failure are not reported, though the file position has moved
            // past them.
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

bool File::read_rest(std::string& text, std::size_t limit) {
    char buffer[4096];
    long n = 0;
    // The limit is tested between chunks, so text can overshoot it: from empty with a limit of
    // 5000, two full chunks give 8192 bytes.
    while (text.size() < limit && (n = read(buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    // n starts at 0, so a text already at its limit counts as success without a read.
    return n >= 0;
}

long File::write(const void* buffer, std::size_t count) {
    return write_all(fd_, static_cast<const char*>(buffer), count) ? static_cast<long>(count) : -1;
}

std::int64_t File::seek(std::int64_t offset) {
    if (offset < 0) return -1;
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET);
}

std::int64_t File::size() {
    struct stat st;
    if (fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

TextFile::~TextFile() { close(); }

FileStatus TextFile::open_read(std::string_view dos) {
    close();
    at_end_ = false;
    buffer_.clear();
    pos_ = 0;
    return file_.open_read(dos);
}

bool TextFile::fill() {
    char chunk[4096];
    long n = file_.read(chunk, sizeof chunk);
    // End of file and a failed read look the same to read_line.
    if (n <= 0) return false;
    // Drops only the consumed bytes, so unread ones stay ahead of the new chunk.
    buffer_.erase(0, pos_);
    pos_ = 0;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> TextFile::read_line(std::size_t max_chars) {
    if (!file_.is_open()) return std::nullopt;
    std::string line;
    // A full line stops before the next character: with max_chars 2, "ab" CR LF gives "ab", then a
    // lone line feed on the next call.
    while (line.size() < max_chars) {
        if (pos_ >= buffer_.size() && !fill()) {
            at_end_ = true;
            break;
        }
        char c = buffer_[pos_++];
        if (c == '\r') {
            // CR LF reads as LF; a lone CR stays.
            if (pos_ >= buffer_.size()) fill();
            // Skips only the CR; the next round takes the LF and ends the line. The fill before it
            // covers a pair split between chunks.
            if (pos_ < buffer_.size() && buffer_[pos_] == '\n') continue;
        }
        line.push_back(c);
        if (c == '\n') break;
    }
    // Characters gathered before the end still come back as a last line; the call after that
    // returns nothing.
    if (line.empty()) return std::nullopt;
    return line;
}

bool TextFile::rewind() {
    if (!file_.is_open()) return false;
    // The buffered bytes belong to the old position and would otherwise be read before the file's
    // start.
    buffer_.clear();
    pos_ = 0;
    at_end_ = false;
    return file_.seek(0) == 0;
}

bool TextFile::close() {
    bool was_open = file_.is_open();
    // buffer_ keeps its contents, but read_line checks is_open first, and open_read clears them.
    file_.close();
    return was_open;
}

}  // namespace platform
