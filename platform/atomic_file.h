// A file written beside its target and renamed over it when complete, so that readers
// see either the old file or the whole new one, never a part.
//
// The file being written has a name of its own, "<target>.<pid>.XXXXXX", created
// exclusively: two writers of one target never share a file, and the one that renames
// last wins with a whole file of its own. A writer that is killed leaves its file behind;
// the next writer of that target removes it, seeing from the pid in its name that the
// process that made it is gone.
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
    // Closes and renames the file over the target; false (and the file removed) on failure.
    bool commit();
    // Closes and removes the temporary file.
    void abandon();

    // Removes the files of writers of this target whose processes have ended: only
    // regular files of this user named as above, with a pid that no process has.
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
