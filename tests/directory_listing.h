// The entries of a host directory as the walk reads them, for tests that compare with it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/dir_enum.h"

namespace test {

struct ListedEntry {
    std::string name;
    bool is_directory = false;
};

// The entries of a host directory in the host's order, "." and ".." included, read as
// the walk reads a directory (a DirHandle read through a DirReader), so that they are
// left out by the same rules; empty when it cannot be opened.
inline std::vector<ListedEntry> read_directory(const std::string& host_path) {
    std::vector<ListedEntry> entries;
    platform::DirHandle handle;
    if (!handle.open(host_path)) return entries;
    std::string path = host_path;
    if (path.back() != '/') path += '/';
    platform::DirReader reader;
    reader.read(handle, path);
    std::string_view name;
    bool is_directory = false;
    while (reader.next(name, is_directory)) entries.push_back({std::string(name), is_directory});
    return entries;
}

}  // namespace test
