// Enumerating one directory's entries as the system's find-first/find-next with the
// directory attribute: hidden, system and unrepresentable entries are left out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where a directory's link count tells that it has no subdirectories: on the one file
// system of a walk's top directory, when that is ext2/3/4, XFS or tmpfs, which count a
// directory's links as 2 plus its subdirectories. Other file systems (btrfs counts 1,
// network and FUSE file systems count as they please) and directories of other file
// systems mounted below are always read.
struct LeafRule {
    bool usable = false;
    unsigned long long device = 0;  // st_dev of the top directory's file system

    static LeafRule for_top(const std::string& host_path);
};

// One open directory, through which its subdirectories are opened by name. Owns its
// descriptor. A subdirectory is opened without following a symbolic link, and only when
// it is the directory the parent's entry named (its inode number, on the parent's file
// system): a directory swapped for a link or for another directory is never entered.
class DirHandle {
public:
    DirHandle() = default;
    ~DirHandle() { close(); }
    DirHandle(DirHandle&& other) noexcept
        : fd_(other.fd_), device_(other.device_), lacked_descriptor_(other.lacked_descriptor_) {
        other.fd_ = -1;
    }
    DirHandle& operator=(DirHandle&& other) noexcept;
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;

    // False when the directory cannot be opened.
    bool open(const std::string& host_path);
    // Opens the subdirectory `name` (at most 255 bytes) of an open directory. Several
    // threads may open below one parent at once. `inode` is the entry's inode number as
    // the parent's reading gave it (0: not checked). False when it cannot be opened, is
    // a link, or is not that directory.
    bool open_below(const DirHandle& parent, std::string_view name, std::uint64_t inode = 0);
    // Opens the directory `top/names[0]/names[1]/...` one name at a time, as open_below
    // does with each; `inode` is checked against the last.
    bool open_path_below(const DirHandle& top, const std::vector<std::string_view>& names,
                         std::uint64_t inode);
    bool is_open() const { return fd_ >= 0; }
    void close();
    // Whether the last open failed for want of a descriptor (EMFILE, ENFILE): it may
    // succeed later, once descriptors are given back.
    bool lacked_descriptor() const { return lacked_descriptor_; }

    // True when the subdirectory `name` (at most 255 bytes) of an open directory has no
    // subdirectories of its own, told from its link count without reading it: on the
    // file systems of LeafRule a directory has 2 links plus one for each subdirectory.
    // False when that cannot be told, or it has some.
    bool has_no_subdirectories(std::string_view name, const LeafRule& rule) const;

private:
    friend class DirReader;
    bool adopt(int fd, std::uint64_t inode);

    int fd_ = -1;
    unsigned long long device_ = 0;  // st_dev of the open directory
    bool lacked_descriptor_ = false;
};

// Reads one host directory with large getdents64 batches. Entries come in the kernel's
// order, "." and ".." included. Left out: names beginning with "." (other than "." and
// ".."), mount points of virtual and network file systems, and directories whose names
// hold "\", '"' or a control byte. A symbolic link is never a directory.
class DirReader {
public:
    DirReader();
    ~DirReader();
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;

    // False when the directory cannot be opened.
    bool open(const std::string& host_path);
    // Reads a directory opened through a handle, which must stay open until the next
    // open, read or close. `host_path` (ending in "/") names it, so that system mount
    // points in it are left out; it may be empty where none can lie below it.
    void read(const DirHandle& directory, std::string_view host_path);
    // The next entry; the name stays valid until the next call. False at the end or
    // when reading fails.
    bool next(std::string_view& name, bool& is_directory);
    // The inode number of the entry next() gave last, as the directory lists it.
    std::uint64_t inode() const;
    void close();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// True when the host path is a mount point of a virtual or network file system.
bool is_system_mount(std::string_view host_path);
// True when such a mount point lies below the host directory (at any depth).
bool has_system_mounts_below(std::string_view host_directory);

}  // namespace platform
