// Small files read whole: opened without ever waiting, taken only when they are regular
// files, and read only up to a limit, so that a FIFO, a device or an endless file in a
// file's place never stops a program.
#pragma once
#include <cstddef>
#include <string>

#include "platform/files.h"

namespace platform {

// Why a file could not be read whole.
enum class SmallFileProblem {
    none,
    missing,      // the file, or a directory on its path, does not exist
    not_regular,  // a FIFO, a device, a socket or a directory
    too_large,    // larger than the reader's limit
    failed,       // any other failure to open or read
};

struct SmallFile {
    SmallFileProblem problem = SmallFileProblem::none;
    int error = 0;      // the system's error number, for missing and failed
    std::string bytes;  // the whole file when there is no problem
};

// Opens a host path read-only into `file` without waiting on what it names, and keeps it
// open only when it is a regular file; `error` is set for missing and failed.
SmallFileProblem open_regular_host(const std::string& host_path, File& file, int& error);

// The whole of a regular file of at most `limit` bytes.
SmallFile read_small_file(const std::string& host_path, std::size_t limit);

}  // namespace platform
