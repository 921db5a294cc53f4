// make_tree: a large directory tree for the benchmarks, the same for the same arguments.
//
//   vrz_make_tree DIR COUNT
//
// Creates COUNT directories that the finder takes below DIR (which must not exist yet),
// breadth first with a varied fan-out, plus hidden ones it leaves out. Names mix short
// 8.3 names, long names with blanks, very long names, dotted names and UTF-8 names; most
// directories hold a few empty files. Search targets: every 1000th directory is named
// "Ablage<n>" (found by the prefix search "ab"), every 10000th "vrzneedle<n>" (found by
// "*needle", which reads every chain), and one directory deep down "Zielverzeichnis".
// Hidden directories (a name beginning with a dot) get a few subdirectories of their own
// but nothing deeper, as a version-control directory would.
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

const char* const words[] = {"src",    "lib",     "include", "docs",   "test",    "build",
                             "assets", "Projekt", "Daten",   "Archiv", "backup",  "config",
                             "cache",  "tmp",     "old",     "Bilder", "Musik",   "tools",
                             "util",   "temp",    "system",  "share",  "modules", "release"};
constexpr int word_count = sizeof words / sizeof words[0];

// A visible name for the serial-th directory the finder takes.
std::string visible_name(Random& r, long serial) {
    char buffer[96];
    if (serial % 10000 == 9999) {
        std::snprintf(buffer, sizeof buffer, "vrzneedle%ld", serial / 10000);
        return buffer;
    }
    if (serial % 1000 == 499) {
        std::snprintf(buffer, sizeof buffer, "Ablage%ld", serial / 1000);
        return buffer;
    }
    const char* word = words[r.below(word_count)];
    switch (r.below(20)) {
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
        std::snprintf(buffer, sizeof buffer,
                      "\xC3\x9C"
                      "bersicht %ld",
                      serial);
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
    if (count < 1 || mkdir(top.c_str(), 0755) != 0) {
        std::perror(top.c_str());
        return 1;
    }
    Random r;
    // Breadth first; a directory is kept as its parent's index and its own name.
    // Visibility: 0 hidden or below a hidden one, 1 visible.
    std::vector<long> parent{-1};
    std::vector<std::string> name{top};
    std::vector<int> depth{0};
    std::vector<char> visible{1};
    std::size_t deepest_visible = 0;
    auto path_of = [&](std::size_t at) {
        std::string path = name[at];
        for (long p = parent[at]; p >= 0; p = parent[p]) path.insert(0, name[p] + "/");
        return path;
    };
    long made = 0, hidden = 0, files = 0;
    // One directory is kept back for the deep target.
    const long generated = count - 1;
    for (std::size_t at = 0; at < name.size() && made < generated; ++at) {
        std::string path = path_of(at);
        int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0) continue;
        // Inside a hidden directory one level of children, no more.
        bool inside_hidden = !visible[at];
        bool leaf = inside_hidden && !(parent[at] >= 0 && visible[parent[at]]);
        int children = leaf ? 0 : inside_hidden ? 1 + r.below(4) : fan_out(r, depth[at]);
        for (; children > 0 && made < generated; --children) {
            std::string child;
            bool child_visible = !inside_hidden && r.below(40) != 0;
            if (child_visible)
                child = visible_name(r, made);
            else
                child = (inside_hidden ? "" : ".") + std::string(words[r.below(word_count)]) +
                        std::to_string(hidden);
            if (mkdirat(dir, child.c_str(), 0755) != 0) continue;
            parent.push_back(static_cast<long>(at));
            name.push_back(child);
            depth.push_back(depth[at] + 1);
            visible.push_back(child_visible);
            if (child_visible) {
                ++made;
                if (depth.back() >= depth[deepest_visible]) deepest_visible = name.size() - 1;
            } else {
                ++hidden;
            }
        }
        for (int n = r.below(5); n > 0; --n) {
            std::string file = "file" + std::to_string(n) + (n % 2 ? ".txt" : ".dat");
            int fd = openat(dir, file.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0) close(fd), ++files;
        }
        close(dir);
    }
    // The target deep down, below the deepest directory the finder takes.
    std::string deep = path_of(deepest_visible) + "/Zielverzeichnis";
    if (made == generated && mkdir(deep.c_str(), 0755) == 0) ++made;
    std::printf("%ld directories the finder takes, %ld hidden ones, %ld files, in %s\n", made,
                hidden, files, top.c_str());
    return made == count ? 0 : 1;
}
