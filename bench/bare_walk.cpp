// bare_walk: the plainest full walk of a tree with getdents64, as the yardstick for
// building a database: counts the directories the finder would take (names not
// beginning with a dot), descending through descriptors opened relative to the parent.
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

struct linux_dirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

long walk(int dir) {
    alignas(8) char buffer[64 * 1024];
    long count = 0;
    for (;;) {
        long n = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long pos = 0; pos < n;) {
            auto* e = reinterpret_cast<linux_dirent64*>(buffer + pos);
            pos += e->d_reclen;
            if (e->d_type != DT_DIR || e->d_name[0] == '.') continue;
            ++count;
            int below = openat(dir, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (below >= 0) {
                count += walk(below);
                close(below);
            }
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    int top = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        std::perror(argv[1]);
        return 1;
    }
    long count = walk(top);
    close(top);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%ld directories, %.3f s\n", count, took.count());
    return 0;
}
