// The two switches every program answers alike, as Linux programs do: --help and
// --version.
#pragma once
#include <string_view>

namespace platform {

// Whether one of the arguments 1..argc-1 is exactly `word`.
bool asks_for(int argc, const char* const* argv, std::string_view word);

// Prints "NAME VERSION" and a line feed to standard output, the version of the build.
void print_version(std::string_view name);

}  // namespace platform
