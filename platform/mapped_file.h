// MappedFile: a whole file mapped read-only, for reading a database without copying it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files.h"

namespace platform {

// The mapping shows the file as it was when mapped, even when a new file is renamed over
// its name meanwhile. A file cut short by another process while it is mapped would end
// the process with SIGBUS on the next read of a vanished page; instead, such a page is
// replaced by zeros and cut_short() turns true, so the reader can report a failed read.
//
// Where the file cannot be mapped (too little address space, or a file system that does
// not map files), it is read into memory instead; only when that memory cannot be had
// either does open fail, with out_of_memory() true. Anything but a regular file fails to
// open, without waiting.
class MappedFile {
public:
    // Zero bytes that may be read behind the file's last byte, so that a scan can load
    // whole words without testing for the end at every byte.
    static constexpr std::size_t padding = 4096;

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    FileStatus open(std::string_view dos_path);
    void close();
    bool is_open() const { return region_ != nullptr; }

    const unsigned char* data() const { return static_cast<const unsigned char*>(region_); }
    std::size_t size() const { return size_; }
    // True once a page of the file was found missing while mapped, or when the file
    // read into memory ended before its size.
    bool cut_short() const;
    // True when the last open failed for want of memory alone.
    bool out_of_memory() const { return out_of_memory_; }

private:
    FileStatus read_into_memory(File& file, std::int64_t size);

    void* region_ = nullptr;       // the file, then the padding
    void* reservation_ = nullptr;  // the address space around them
    std::size_t reserved_ = 0;
    std::size_t size_ = 0;
    unsigned char* copy_ = nullptr;  // the file read into memory, when it is not mapped
    bool copy_short_ = false;
    bool out_of_memory_ = false;
};

}  // namespace platform
