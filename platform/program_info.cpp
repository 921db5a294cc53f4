// The two switches every program answers alike.
#include "platform/program_info.h"

#include <string>

#include "platform/output.h"

#ifndef VRZ_VERSION
// Used when the build defines no version. A definition from the build must be a string, since
// print_version appends it as text.
#define VRZ_VERSION "unknown"
#endif

namespace platform {

bool asks_for(int argc, const char* const* argv, std::string_view word) {
    // Starts behind the program's name; comparing with a string_view compares characters, not
    // pointers.
    for (int i = 1; i < argc; ++i)
        if (argv[i] == word) return true;
    return false;
}

void print_version(std::string_view name) {
    std::string line(name);
    line += ' ';
    line += VRZ_VERSION;
    line += '\n';
    write_stdout(line);
    flush_stdout();
}

}  // namespace platform
