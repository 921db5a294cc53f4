// Files by DOS path: binary handles, text streams, existence and deletion.
// Failures come back as values; nothing here ends the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A missing file (or a directory on its path, or an unmapped drive) is told apart
// from every other failure.
enum class FileStatus { ok, missing, failed };

FileStatus path_status(std::string_view dos_path);
// Whether a host path names a directory (following links).
bool is_host_directory(const std::string& host_path);
// Whether a DOS path names a directory that can be opened for reading.
bool directory_opens(std::string_view dos_path);
// Failure is reported but ignored by every caller.
bool delete_file(std::string_view dos_path);

// One open binary file. Move-only; closes on destruction.
class File {
public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    FileStatus open_read(std::string_view dos_path);
    // Opens read-only without ever waiting: anything but a regular file (a FIFO, a
    // device, a socket, a directory) is a failure.
    FileStatus open_regular(std::string_view dos_path);
    // Takes over an open descriptor.
    void adopt(int fd);
    // Creates a new empty file (replacing one of that name), read-write, mode 0666 & umask.
    FileStatus create(std::string_view dos_path);
    // Creates a file that does not exist yet, mode 0600: never through an existing name
    // or a link planted in its place (a failure then).
    FileStatus create_new(std::string_view dos_path);
    bool is_open() const { return fd_ >= 0; }
    void close();

    // Bytes read (fewer at end of file), or -1 on failure.
    long read(void* buffer, std::size_t count);
    // Appends what follows the position to `text`, until the end of the file or until
    // `text` holds `limit` bytes or more; false on a failed read.
    bool read_rest(std::string& text, std::size_t limit = static_cast<std::size_t>(-1));
    // Bytes written, or -1 on failure.
    long write(const void* buffer, std::size_t count);
    // New position, or -1 on failure.
    std::int64_t seek(std::int64_t offset);
    // File size, or -1 on failure.
    std::int64_t size();
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

// Text stream read as the C run-time's "rt" mode: CR LF reads as LF.
class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    FileStatus open_read(std::string_view dos_path);
    bool is_open() const { return file_.is_open(); }
    // As fgets: at most max_chars characters, up to and including a line feed.
    // Nothing at end of file or on a failed read.
    std::optional<std::string> read_line(std::size_t max_chars);
    bool at_end() const { return at_end_; }
    bool rewind();
    bool close();

private:
    bool fill();
    File file_;
    bool at_end_ = false;
    std::string buffer_;
    std::size_t pos_ = 0;
};

}  // namespace platform
