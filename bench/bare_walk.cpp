// bare_walk: the plainest full walk of a tree with getdents64, as the yardstick for
// building a database: counts the directories the finder would take (names not
// beginning with a dot), descending through descriptors opened relative to the parent.
//
//   vrz_bare_walk [-l] DIR [THREADS]
//
// With one thread (the default) it recurses; with more, the threads share one list of
// open directory handles: each takes one, reads it whole, opens its subdirectories and
// puts them on the list. Without -l it reads every directory. With -l it keeps the
// build's leaf rule: a subdirectory whose link count is 2 (on the top directory's file
// system, when that is ext2/3/4, XFS or tmpfs, which count a directory's links as 2 plus
// its subdirectories) is counted but neither opened nor read.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct linux_dirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// The leaf rule as the build keeps it: usable on the top directory's file system alone,
// and only where that counts a directory's links as 2 plus its subdirectories.
struct LeafRule {
    bool usable = false;
    dev_t device = 0;

    bool is_leaf(int dir, const char* name) const {
        struct stat st;
        return usable && fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
               st.st_nlink == 2 && st.st_dev == device;
    }
};

LeafRule leaf_rule_for(int top) {
    constexpr unsigned long ext2_3_4 = 0xEF53, xfs = 0x58465342, tmpfs = 0x01021994;
    LeafRule rule;
    struct statfs fs;
    struct stat st;
    if (fstatfs(top, &fs) != 0 || fstat(top, &st) != 0) return rule;
    const auto type = static_cast<unsigned long>(fs.f_type);
    rule.usable = type == ext2_3_4 || type == xfs || type == tmpfs;
    rule.device = st.st_dev;
    return rule;
}

LeafRule leaves;  // never usable without -l

// Reads the directory whole, SIZE bytes at a time into BUFFER (8-aligned), and calls
// ON_SUBDIRECTORY(descriptor) for each subdirectory the finder takes that is to be read,
// with its descriptor opened relative to DIR or -1 where it could not be opened. Returns
// how many subdirectories it met, leaves included.
template <typename Callback>
long read_directory(int dir, char* buffer, std::size_t size, Callback on_subdirectory) {
    long count = 0;
    for (;;) {
        long n = syscall(SYS_getdents64, dir, buffer, size);
        if (n <= 0) break;
        for (long pos = 0; pos < n;) {
            auto* e = reinterpret_cast<linux_dirent64*>(buffer + pos);
            pos += e->d_reclen;
            if (e->d_type != DT_DIR || e->d_name[0] == '.') continue;
            ++count;
            if (leaves.is_leaf(dir, e->d_name)) continue;
            on_subdirectory(openat(dir, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
    }
    return count;
}

long walk(int dir) {
    alignas(8) char buffer[64 * 1024];
    long below_count = 0;
    long count = read_directory(dir, buffer, sizeof buffer, [&](int below) {
        if (below >= 0) {
            below_count += walk(below);
            close(below);
        }
    });
    return count + below_count;
}

// The shared list of open directories still to be read.
struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<int> pending;
    int busy = 0;  // threads reading a directory
    long count = 0;
    bool out_of_descriptors = false;
};

void worker(Shared& shared) {
    std::vector<char> memory(64 * 1024 + 8);
    char* buffer = memory.data() + (8 - reinterpret_cast<std::uintptr_t>(memory.data()) % 8) % 8;
    std::vector<int> found;
    long count = 0;
    bool short_of_descriptors = false;
    std::unique_lock<std::mutex> lock(shared.mutex);
    for (;;) {
        while (shared.pending.empty() && shared.busy > 0) shared.wake.wait(lock);
        if (shared.pending.empty()) break;
        int dir = shared.pending.back();
        shared.pending.pop_back();
        ++shared.busy;
        lock.unlock();
        found.clear();
        count += read_directory(dir, buffer, 64 * 1024, [&](int below) {
            if (below >= 0)
                found.push_back(below);
            else
                short_of_descriptors = true;
        });
        close(dir);
        lock.lock();
        --shared.busy;
        shared.pending.insert(shared.pending.end(), found.begin(), found.end());
        if (!found.empty() || shared.busy == 0) shared.wake.notify_all();
    }
    shared.count += count;
    shared.out_of_descriptors = shared.out_of_descriptors || short_of_descriptors;
    shared.wake.notify_all();
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argv[0];
    bool leaf_rule = argc > 1 && std::strcmp(argv[1], "-l") == 0;
    if (leaf_rule) {
        --argc;
        ++argv;
    }
    int threads = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || threads < 1) {
        std::fprintf(stderr, "usage: %s [-l] DIR [THREADS]\n", program);
        return 2;
    }
    // A wide directory keeps a descriptor open for each of its subdirectories.
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    auto start = std::chrono::steady_clock::now();
    int top = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (leaf_rule) leaves = leaf_rule_for(top);
    long count = 0;
    if (threads == 1) {
        count = walk(top);
        close(top);
    } else {
        Shared shared;
        shared.pending.push_back(top);
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads; ++i) helpers.emplace_back(worker, std::ref(shared));
        worker(shared);
        for (std::thread& helper : helpers) helper.join();
        count = shared.count;
        if (shared.out_of_descriptors)
            std::fprintf(stderr, "some directories could not be opened\n");
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%ld directories, %.3f s, %d thread%s%s\n", count, took.count(), threads,
                threads == 1 ? "" : "s",
                !leaf_rule      ? ""
                : leaves.usable ? ", leaves not read"
                                : ", every directory read: no link counts here");
    return 0;
}
