// vrz_bench: times the finder's database build and search on a host tree.
//
//   vrz_bench build TREE DATABASE     walk TREE (as drive B) and write DATABASE
//   vrz_bench search DATABASE TEXT [-x]
//
// DATABASE is a host path. Prints the count and the time taken.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/dir_finder.h"
#include "platform/drives.h"
#include "platform/output.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    static DirFinder finder;
    if (mode == "build" && argc == 4) {
        setenv("VRZ_DRIVES", (std::string("B=") + argv[2]).c_str(), 1);
        platform::load_drive_table();
        auto start = std::chrono::steady_clock::now();
        finder.update_database("B:\\", argv[3]);
        platform::flush_stdout();
        std::printf("%d directories, %.3f s\n", finder.directory_count(), seconds_since(start));
        return 0;
    }
    if (mode == "search" && (argc == 4 || argc == 5)) {
        bool exact = argc == 5 && std::string(argv[4]) == "-x";
        auto start = std::chrono::steady_clock::now();
        int count = finder.search_drive(argv[2], argv[3], 'B', exact);
        std::printf("%d matches, %.4f s\n", count, seconds_since(start));
        return 0;
    }
    std::fprintf(stderr, "usage: %s build TREE DATABASE | search DATABASE TEXT [-x]\n", argv[0]);
    return 2;
}
