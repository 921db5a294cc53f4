// make_tree: a large directory tree for the benchmarks, the same for the same arguments.
//
//   vrz_make_tree DIR COUNT
//
// Creates COUNT directories below DIR (which must not exist yet), breadth first with a
// varied fan-out: short 8.3 names, long names with blanks, dotted names, UTF-8 names,
// hidden directories (whose subtrees the finder leaves out), and a few empty files in
// most directories. Every 10000th directory is named "vrzneedle<n>", and one directory
// deep down "Zielverzeichnis", as search targets.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast, and fixed across platforms.
struct Random {
    std::uint64_t state = 0x5652'5A31'3939'35ULL;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

const char* const words[] = {"src",   "lib",     "include", "docs",   "test",    "build",
                             "assets", "Projekt", "Daten",   "Archiv", "backup",  "config",
                             "cache",  "tmp",     "old",     "Bilder", "Musik",   "tools",
                             "util",   "temp",    "system",  "share",  "modules", "release"};
constexpr int word_count = sizeof words / sizeof words[0];

std::string make_name(Random& r, long serial) {
    char buffer[96];
    if (serial % 10000 == 9999) {
        std::snprintf(buffer, sizeof buffer, "vrzneedle%ld", serial / 10000);
        return buffer;
    }
    const char* word = words[r.below(word_count)];
    switch (r.below(20)) {
    case 0:  // hidden
        std::snprintf(buffer, sizeof buffer, ".%s%ld", word, serial);
        break;
    case 1:
    case 2:  // long, with blanks
        std::snprintf(buffer, sizeof buffer, "%s and %s %ld", word, words[r.below(word_count)],
                      serial);
        break;
    case 3:  // very long
        std::snprintf(buffer, sizeof buffer, "%s-%s-%s-directory-with-a-long-name-%ld", word,
                      words[r.below(word_count)], words[r.below(word_count)], serial);
        break;
    case 4:
    case 5:  // dotted
        std::snprintf(buffer, sizeof buffer, "%s.v%d.%d.%ld", word, r.below(10), r.below(100),
                      serial);
        break;
    case 6:  // UTF-8
        std::snprintf(buffer, sizeof buffer, "\xC3\x9C" "bersicht %ld", serial);
        break;
    case 7:
    case 8:
    case 9:  // 8.3, upper case
        std::snprintf(buffer, sizeof buffer, "D%07ld.%03d", serial % 10000000, r.below(1000));
        break;
    default:  // short word and number
        std::snprintf(buffer, sizeof buffer, "%s%ld", word, serial);
        break;
    }
    return buffer;
}

// How many children a directory at this depth gets: wide at the top, then mostly few.
int fan_out(Random& r, int depth) {
    if (depth == 0) return 40;
    if (depth == 1) return 5 + r.below(20);
    int roll = r.below(100);
    if (roll < 30) return 0;
    if (roll < 70) return 1 + r.below(3);
    if (roll < 95) return 4 + r.below(5);
    return 9 + r.below(12);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
        return 2;
    }
    std::string top = argv[1];
    long count = std::atol(argv[2]);
    if (mkdir(top.c_str(), 0755) != 0) {
        std::perror(top.c_str());
        return 1;
    }
    Random r;
    // Breadth first; a directory is kept as its parent's index and its own name.
    std::vector<long> parent{-1};
    std::vector<std::string> name{top};
    std::vector<int> depth{0};
    std::vector<char> visible{1};  // no directory on the way down is hidden
    std::size_t deepest_visible = 0;
    auto path_of = [&](std::size_t at) {
        std::string path = name[at];
        for (long p = parent[at]; p >= 0; p = parent[p]) path.insert(0, name[p] + "/");
        return path;
    };
    long made = 0, hidden = 0, files = 0;
    for (std::size_t at = 0; at < name.size() && made < count; ++at) {
        std::string path = path_of(at);
        int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0) continue;
        for (int n = fan_out(r, depth[at]); n > 0 && made < count; --n) {
            std::string child = make_name(r, made);
            if (mkdirat(dir, child.c_str(), 0755) != 0) continue;
            if (child[0] == '.') ++hidden;
            parent.push_back(static_cast<long>(at));
            name.push_back(child);
            depth.push_back(depth[at] + 1);
            visible.push_back(visible[at] && child[0] != '.');
            if (visible.back() && depth.back() >= depth[deepest_visible])
                deepest_visible = name.size() - 1;
            ++made;
        }
        for (int n = r.below(5); n > 0; --n) {
            std::string file = "file" + std::to_string(n) + (n % 2 ? ".txt" : ".dat");
            int fd = openat(dir, file.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0) close(fd), ++files;
        }
        close(dir);
    }
    // One target deep down, below the deepest directory the finder takes.
    std::string deep = path_of(deepest_visible) + "/Zielverzeichnis";
    if (mkdir(deep.c_str(), 0755) == 0) ++made;
    std::printf("%ld directories (%ld hidden at the top of their subtree), %ld files, in %s\n",
                made, hidden, files, top.c_str());
    return 0;
}
