// A file written beside its target and renamed over it when complete, so that readers
// see either the old file or the whole new one, never a part.
#pragma once
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // An uncommitted file is removed.
    ~AtomicFile();

    // Creates a new temporary file in the target's directory. Fails (as a missing or
    // other failure) when the directory does not exist or cannot be written, or when the
    // target exists and may not be replaced (read-only).
    FileStatus create(std::string_view dos_target);
    File& file() { return file_; }
    // Closes and renames the file over the target; false (and the file removed) on failure.
    bool commit();
    // Closes and removes the temporary file.
    void abandon();

private:
    File file_;
    std::string temp_host_;
    std::string target_host_;
};

}  // namespace platform
