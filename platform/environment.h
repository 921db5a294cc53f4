// Environment variables.
#pragma once
#include <optional>
#include <string>

namespace platform {

// The variable's value, or nothing when it is not set.
std::optional<std::string> env(const char* name);

}  // namespace platform
