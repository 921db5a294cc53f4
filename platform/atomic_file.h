// A file written beside its target and renamed over it when complete, so that readers
// see either the old file or the whole new one, never a part.
//
// The file being written has a name of its own, "<target>.<pid>.XXXXXX.tmp", created
// exclusively with mode 0600 (whatever the umask: an index names directories that others
// may not be allowed to see): two writers of one target never share a file, and the one
// that renames last wins with a whole file of its own. The file is synced before the
// rename and its directory after it, so that a crash leaves the old file or the new one;
// a file of no use after a crash may skip both syncs, which on a disk cost milliseconds.
//
// A writer holds an exclusive flock on its file for as long as it writes. A writer that
// is killed leaves its file behind, and the lock goes with the process: the next writer
// of that target removes the files of that exact naming whose lock it can take. A lock
// belongs to the open file, not to a pid, so the file of a live writer in another pid
// namespace is never taken for a leftover; a file of any other name never is either.
#pragma once
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

class AtomicFile {
public:
    // Whether a read-only target refuses the new file, as opening it for writing would,
    // or is replaced like any other.
    enum class ReadOnlyTarget { refuse, replace };
    // Whether commit waits for the disk: `none` for a file read at once and of no use
    // after a crash, such as the change-directory script of a jump.
    enum class Sync { to_disk, none };
    // What replace_with did: put the whole new file in place, or failed at a step (the
    // target then stays as it was, and no file is left beside it).
    enum class Replaced { done, not_created, not_written, not_committed };

    // The whole of a small file written at once: creates the file beside the target (a
    // DOS path, or a host path for replace_host_with), writes the bytes and commits.
    static Replaced replace_with(std::string_view dos_target, std::string_view bytes,
                                 ReadOnlyTarget read_only = ReadOnlyTarget::refuse,
                                 Sync sync = Sync::to_disk);
    static Replaced replace_host_with(const std::string& host_target, std::string_view bytes,
                                      ReadOnlyTarget read_only = ReadOnlyTarget::refuse,
                                      Sync sync = Sync::to_disk);

    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // An uncommitted file is removed.
    ~AtomicFile();

    // Creates a new temporary file in the target's directory (a DOS path, or a host path
    // for create_host). Fails (as a missing or other failure) when the directory does not
    // exist or cannot be written, or when a read-only target is refused.
    FileStatus create(std::string_view dos_target,
                      ReadOnlyTarget read_only = ReadOnlyTarget::refuse);
    FileStatus create_host(const std::string& host_target,
                           ReadOnlyTarget read_only = ReadOnlyTarget::refuse);
    File& file() { return file_; }
    // The host path of the file being written; empty when there is none.
    const std::string& temporary() const { return temp_host_; }
    // Syncs, closes and renames the file over the target, then syncs the directory (with
    // Sync::none, the rename alone); false (and the file removed) on failure.
    bool commit(Sync sync = Sync::to_disk);
    // Closes and removes the temporary file.
    void abandon();

    // Removes the files of writers of this target whose processes have ended: only
    // regular files of this user named as above, whose lock no writer holds.
    static void remove_leftovers(const std::string& host_target);
    // Whether a file name in the target's directory is one a writer of the target makes,
    // and with which pid.
    static bool is_temporary_name(std::string_view target_name, std::string_view name, long& pid);

private:
    File file_;
    std::string temp_host_;
    std::string target_host_;
};

}  // namespace platform
