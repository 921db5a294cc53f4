// Helpers of the database tests: the bytes of database files, the names of the two offset
// widths, and a child left without memory; ScopedEnv comes along for the tests that map
// drives.
#pragma once
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "scoped_env.h"

namespace test {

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
    bytes += offset_bytes(0, width) + offset_bytes(0, width) +
             "\x04"
             "DATA";
    bytes += offset_bytes(root, width) + offset_bytes(temp, width) +
             "\x05"
             "TOOLS";
    bytes += offset_bytes(tools, width) + offset_bytes(0, width) +
             "\x04"
             "TEMP";
    return bytes;
}

// Test name suffix for a suite run with both offset widths (the parameter: 4 bytes).
inline std::string width_name(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "FourByte" : "TwoByte";
}

// Lowers the address-space limit to what this process maps now, so that the next
// allocation needing a new mapping or a larger heap fails. For a child about to end.
inline void leave_no_address_space() {
    malloc_trim(0);
    long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
        fclose(statm);
    }
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = pages * sysconf(_SC_PAGESIZE);
    setrlimit(RLIMIT_AS, &limit);
}

}  // namespace test
