// Searches arbitrary bytes as a database file: every input either gives results or ends
// with message 7 (damaged) or 3 (a path too long); never a crash, a hang or another end.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "database/chain_order_scan.h"
#include "database/db_file.h"
#include "database/dir_finder.h"
#include "database/name_matcher.h"
#include "fatal_error_throws.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/vrz-fuzz-" + std::to_string(getpid()) + ".VRZ";
    // Registered once the path is built, so the file goes before the path is destroyed.
    [[maybe_unused]] static const int removed_at_exit = std::atexit([] { unlink(path.c_str()); });
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    struct Search {
        const char* text;
        bool exact;
    } searches[] = {{"?", false},  {"t", false},          {"*E?", true},      {"\x81", false},
                    {"*e", false}, {"*\xC3\xA4*", false}, {"\xC3\xBC", false}};
    for (const auto& s : searches) {
        DirFinder finder;
        try {
            finder.search_drive(path, s.text, 'E', s.exact);
        } catch (const FatalError& e) {
            if (e.number != 7 && e.number != 3) std::abort();
        }
    }
    // Every chain read front to back, with the second half starting at places the input
    // chooses: refused, or some records; never a read outside the file and its padding.
    {
        DbFile reader;
        reader.set_name(path);
        bool opened = true;
        try {
            reader.open_read();
        } catch (const FatalError& e) {
            if (e.number != 7) std::abort();  // an empty file
            opened = false;
        }
        std::size_t splits[] = {size / 2, size > 0 ? data[0] % size : 0, size};
        for (const char* pattern : {"*E*", "*TE*", "?E*", "*\xC3\x84*", "*\x9A*"}) {
            if (!opened) break;
            NameMatcher matcher(pattern);
            for (std::size_t split : splits) {
                std::vector<std::int32_t> found;
                if (!matches_in_chain_order(reader, matcher, split, found)) continue;
                for (std::int32_t record : found)
                    if (record < 0 || static_cast<std::size_t>(record) >= size) std::abort();
            }
        }
        reader.close();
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
