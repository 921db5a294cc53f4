// Helpers of the database tests: drives mapped onto scratch directories, environment
// variables set for one test, and the bytes of database files.
#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/drives.h"

namespace test {

// Sets environment variables for the lifetime of the object and puts the old values
// back afterwards. Setting VRZ_DRIVES reloads the drive table.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        platform::load_drive_table();
    }
    void set(const std::string& name, const std::string& value) {
        remember(name);
        setenv(name.c_str(), value.c_str(), 1);
        if (name == "VRZ_DRIVES") platform::load_drive_table();
    }
    void unset(const std::string& name) {
        remember(name);
        unsetenv(name.c_str());
    }
    // Maps drive letters onto host directories, e.g. {{'E', "/tmp/x"}}.
    void map_drives(const std::vector<std::pair<char, std::string>>& drives) {
        std::string table;
        for (const auto& [letter, path] : drives) {
            if (!table.empty()) table += ';';
            table += letter;
            table += '=';
            table += path;
        }
        set("VRZ_DRIVES", table);
    }

private:
    void remember(const std::string& name) {
        const char* old = getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Little-endian offset bytes of the given width.
inline std::string offset_bytes(long value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The 83-byte database of a drive labelled DATA holding \TOOLS and \TOOLS\TEMP, and its
// 149-byte twin with 4-byte offsets.
inline std::string example_database(int width) {
    const long root = 1 + 27 * width;
    const long tools = root + 2 * width + 1 + 4;
    const long temp = tools + 2 * width + 1 + 5;
    std::string bytes(1, width == 4 ? '\x01' : '\x00');
    for (int i = 0; i < 27; ++i) bytes += offset_bytes(i == 19 ? tools : 0, width);
    bytes += offset_bytes(0, width) + offset_bytes(0, width) + "\x04" "DATA";
    bytes += offset_bytes(root, width) + offset_bytes(temp, width) + "\x05" "TOOLS";
    bytes += offset_bytes(tools, width) + offset_bytes(0, width) + "\x04" "TEMP";
    return bytes;
}

}  // namespace test
