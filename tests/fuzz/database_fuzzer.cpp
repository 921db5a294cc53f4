// Searches arbitrary bytes as a database file: every input either gives results or ends
// with message 7 (damaged) or 3 (a path too long); never a crash, a hang or another end.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "database/dir_finder.h"
#include "fatal_error_throws.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        std::atexit([] { unlink(("/tmp/vrz-fuzz-" + std::to_string(getpid()) + ".VRZ").c_str()); });
        return "/tmp/vrz-fuzz-" + std::to_string(getpid()) + ".VRZ";
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    struct Search {
        const char* text;
        bool exact;
    } searches[] = {{"?", false}, {"t", false}, {"*E?", true}, {"\x81", false}};
    for (const auto& s : searches) {
        DirFinder finder;
        try {
            finder.search_drive(path, s.text, 'E', s.exact);
        } catch (const FatalError& e) {
            if (e.number != 7 && e.number != 3) std::abort();
        }
    }
    DbFile probe;
    bool exists = false;
    probe.set_name(path);
    try {
        probe.probe(exists);
    } catch (const FatalError&) {
        std::abort();
    }
    probe.close();
    return 0;
}
