// Environment variables set for one test, and the drive table that follows VRZ_DRIVES.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/drives.h"
#include "test_support.h"

namespace test {

// Sets environment variables for the lifetime of the object and puts the old values
// back afterwards: a variable that was unset is unset again, not left empty. Setting
// VRZ_DRIVES reloads the drive table, and so does the object's end.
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
    // For VRZ_DRIVES, what reloading the drive table gives: the malformed entry, if any.
    // Nothing for every other variable.
    std::optional<std::string> set(const std::string& name, const std::string& value) {
        remember(name);
        setenv(name.c_str(), value.c_str(), 1);
        if (name == "VRZ_DRIVES") return platform::load_drive_table();
        return std::nullopt;
    }
    void unset(const std::string& name) {
        remember(name);
        unsetenv(name.c_str());
    }
    // Maps drive letters onto host directories, e.g. {{'E', "/tmp/x"}}; as set().
    std::optional<std::string> map_drives(const std::vector<std::pair<char, std::string>>& drives) {
        return set("VRZ_DRIVES", drive_table(drives));
    }

private:
    void remember(const std::string& name) {
        const char* old = getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace test
