// Walking a drive on several threads: the same tree and the same database file whatever
// their number, and every way out of the walk with helpers running.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "database/dir_finder.h"
#include "database/path_limits.h"
#include "database_support.h"
#include "directory_listing.h"
#include "messages/messages.h"
#include "platform/output.h"
#include "test_support.h"

namespace {

std::string no_label(char) { return "LABEL"; }

// Threads of this process.
int thread_count() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* e = readdir(tasks))
            if (e->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

// Every kind of entry the walk meets: hidden, linked, unreadable (where the user's rights
// allow), unrepresentable, deep, wide, long and too long for the path buffer.
void make_varied_tree(const test::TempDir& drive) {
    const char* names[] = {"TOOLS",
                           "Program Files",
                           "a.b.c",
                           "\xc3\xbc"
                           "ber",
                           "Readme.d",
                           "ABCDEFGHI",
                           "x",
                           "1999",
                           "_under",
                           "TEMP.DIR",
                           "zeta zeta",
                           "Mixed.Case.Name"};
    for (const char* name : names) {
        drive.mkdir(std::string(name) + "/SUB/DEEPER");
        drive.mkdir(std::string(name) + "/Other");
        drive.write(std::string(name) + "/file.txt", "x");
    }
    drive.mkdir(".hidden/VISIBLE/BELOW");
    drive.mkdir("TOOLS/.config/INSIDE");
    ASSERT_EQ(symlink((drive.path() + "/TOOLS").c_str(), (drive.path() + "/LINKED").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere", (drive.path() + "/x/DANGLING").c_str()), 0);
    for (const char* bad : {"back\\slash", "quote\"d", "control\x01"}) drive.mkdir(bad);
    drive.mkdir("LOCKED/INSIDE/AGAIN");
    drive.mkdir("LOCKED2");
    chmod((drive.path() + "/LOCKED").c_str(), 0);
    test::make_nested(drive.mkdir("DEEP"), "D", 300);
    test::make_nested(drive.mkdir("LONG"), std::string(250, 'n'), 17);  // the 17th is too long
    std::string wide = drive.mkdir("WIDE");
    for (int i = 0; i < 1500; ++i) {
        std::string name = "W" + std::to_string(i * 7919 % 10007);
        ASSERT_EQ(mkdir((wide + "/" + name).c_str(), 0755), 0);
        if (i % 3 == 0) {
            ASSERT_EQ(mkdir((wide + "/" + name + "/" + name).c_str(), 0755), 0);
        }
        if (i % 5 == 0) test::write_file(wide + "/f" + std::to_string(i), "");
    }
}

struct WalkThreads : ::testing::Test {
    test::TempDir drive;
    test::TempDir program;
    test::ScopedEnv env;
    void SetUp() override { env.map_drives({{'E', drive.path()}, {'P', program.path()}}); }
    void TearDown() override {
        platform::flush_stdout();
        chmod((drive.path() + "/LOCKED").c_str(), 0755);  // so that it can be removed
    }

    // Builds drive E's database with a fresh finder on the given number of threads; its
    // bytes.
    std::string build(int threads) {
        env.set("VRZ_WALK_THREADS", std::to_string(threads));
        DirFinder finder;
        finder.ways.label_source = no_label;
        testing::internal::CaptureStdout();
        finder.update_database("E:\\", "P:\\DRV_E.VRZ");
        platform::flush_stdout();
        testing::internal::GetCapturedStdout();
        return program.read("DRV_E.VRZ");
    }
};

// The pre-order of a walk one directory at a time, as "depth name" lines: what every
// number of threads must give.
void expected_preorder(const std::string& host, std::size_t dos_length, int depth,
                       std::vector<std::string>& lines) {
    for (const auto& e : test::read_directory(host)) {
        if (!e.is_directory || e.name == "." || e.name == "..") continue;
        if (dos_length + e.name.size() + 1 + 3 >= path_buffer_size) continue;
        lines.push_back(std::to_string(depth) + " " + e.name);
        expected_preorder(host + "/" + e.name, dos_length + e.name.size() + 1, depth + 1, lines);
    }
}

std::vector<std::string> tree_preorder(const mwb_element& top, int depth = 0) {
    std::vector<std::string> lines;
    // Iterative, so that the deep branch costs no stack.
    std::vector<std::pair<const mwb_element*, int>> stack;
    for (const mwb_element* c = top.first_child; c; c = c->next_sibling)
        stack.push_back({c, depth});
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        auto [node, d] = stack.back();
        stack.pop_back();
        lines.push_back(std::to_string(d) + " " + std::string(node->name_view()));
        std::vector<std::pair<const mwb_element*, int>> children;
        for (const mwb_element* c = node->first_child; c; c = c->next_sibling)
            children.push_back({c, d + 1});
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return lines;
}

TEST_F(WalkThreads, EveryNumberOfThreadsGivesTheSameTreeAndChains) {
    make_varied_tree(drive);
    std::vector<std::string> expected;
    expected_preorder(drive.path(), 3, 0, expected);
    int before = thread_count();
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        env.set("VRZ_WALK_THREADS", std::to_string(threads));
        DirFinder finder;
        finder.walk("E:\\", nullptr);
        EXPECT_EQ(thread_count(), before);  // no helper outlives the walk
        EXPECT_EQ(finder.walk_threads(), threads);
        std::vector<std::string> walked = tree_preorder(finder.tree().root());
        EXPECT_EQ(walked, expected);
        std::int64_t estimate = 59;
        for (const std::string& line : expected) estimate += 5 + line.size() - line.find(' ') - 1;
        EXPECT_EQ(finder.size_estimate(), estimate);  // what every thread counted
        // Each chain holds its letter's nodes in pre-order.
        std::vector<std::string> chained[27];
        for (const std::string& line : expected) {
            std::string name = line.substr(line.find(' ') + 1);
            int letter = std::isalpha(static_cast<unsigned char>(name[0]))
                             ? std::toupper(static_cast<unsigned char>(name[0])) - 'A'
                             : 26;
            chained[letter].push_back(name);
        }
        for (int i = 0; i < 27; ++i) {
            std::vector<std::string> chain;
            for (mwb_element* n = finder.tree().chain_head(i); n; n = n->next_in_chain)
                chain.emplace_back(n->name_view());
            EXPECT_EQ(chain, chained[i]) << "chain " << i;
        }
    }
}

// On a file system that counts a directory's links (tmpfs here, whatever holds the other
// tests' trees), directories without subdirectories are told by that count and not read:
// the tree is still the one that reading every directory gives.
TEST(WalkLeaves, DirectoriesToldByTheirLinkCountGiveTheSameTree) {
    auto tmpfs = test::writable_tmpfs();
    if (!tmpfs) GTEST_SKIP() << "no writable tmpfs at /dev/shm";
    test::ScopedEnv env;
    env.set("TMPDIR", *tmpfs);
    test::TempDir drive;
    env.map_drives({{'E', drive.path()}});
    make_varied_tree(drive);
    std::vector<std::string> expected;
    expected_preorder(drive.path(), 3, 0, expected);
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        env.set("VRZ_WALK_THREADS", std::to_string(threads));
        DirFinder finder;
        finder.walk("E:\\", nullptr);
        EXPECT_EQ(tree_preorder(finder.tree().root()), expected);
    }
    chmod((drive.path() + "/LOCKED").c_str(), 0755);  // so that it can be removed
}

TEST_F(WalkThreads, TheDatabaseIsByteIdenticalWhateverTheNumberOfThreads) {
    make_varied_tree(drive);
    std::string one = build(1);
    ASSERT_GT(one.size(), 20000u);
    for (int threads : {2, 8}) EXPECT_TRUE(build(threads) == one) << threads << " threads";
}

// Where the user may read every directory (as root), an unreadable one is made by
// walking as another user.
TEST_F(WalkThreads, UnreadableDirectoriesAreLeftWithoutChildrenOnEveryThread) {
    make_varied_tree(drive);
    chmod(drive.path().c_str(), 0755);
    chmod(program.path().c_str(), 0777);
    auto walk_unprivileged = [&] {
        if (geteuid() == 0 && setresgid(65534, 65534, 65534) != 0) _exit(20);
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(21);
        std::string first;
        for (int threads : {1, 2, 8}) {
            std::string bytes = build(threads);
            if (first.empty()) first = bytes;
            if (bytes != first) _exit(22);
            if (bytes.find("INSIDE") != std::string::npos) _exit(23);
            if (bytes.find("LOCKED2") == std::string::npos) _exit(24);
        }
        fprintf(stderr, "same\n");
        _exit(0);
    };
    EXPECT_EXIT(walk_unprivileged(), testing::ExitedWithCode(0), "same\n");
}

TEST_F(WalkThreads, APathTooLongForTheBufferIsLeftOutOnEveryThread) {
    test::make_nested(drive.mkdir("A"), std::string(250, 'n'), 17);
    test::make_nested(drive.mkdir("B"), std::string(250, 'm'), 16);
    for (int threads : {1, 2, 8}) {
        env.set("VRZ_WALK_THREADS", std::to_string(threads));
        DirFinder finder;
        finder.walk("E:\\", nullptr);
        // "E:\A\" + 16 x 251 + "*.*" fits the buffer, a 17th level does not.
        EXPECT_EQ(finder.size_estimate(), 5 * (2 + 16 + 16) + 1 + 1 + 32 * 250 + 59) << threads;
    }
}

TEST_F(WalkThreads, AWriteThatFailsAfterAWalkOnEightThreadsEndsWithItsMessage) {
    make_varied_tree(drive);
    auto build_with_small_file_limit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        build(8);
    };
    EXPECT_EXIT(build_with_small_file_limit(), testing::ExitedWithCode(6),
                "Fehler : Datei - Schreibzugriff schlug fehl\n$");
    EXPECT_FALSE(program.exists("DRV_E.VRZ"));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST_F(WalkThreads, MemoryRunningOutDuringAWalkOnSeveralThreadsEndsWithMessageTwo) {
    // The walk runs in a fresh copy of this program: a child forked from it would inherit
    // the thread stacks and free heap that earlier tests left, and walk on them without
    // asking for another mapping. The copy makes its scratch directories below this one,
    // so that they go with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir scratch;
    env.set("TMPDIR", scratch.path());
    for (int i = 0; i < 40; ++i) drive.mkdir("D" + std::to_string(i) + "/SUB");
    auto walk_without_memory = [&] {
        end_run_when_memory_runs_out();  // as every program does first
        env.set("VRZ_WALK_THREADS", "4");
        DirFinder finder;
        // No room for another mapping: not for a helper's stack, nor for a block of nodes.
        test::leave_no_address_space();
        finder.walk("E:\\", nullptr);
        fprintf(stderr, "walked %zu\n", tree_preorder(finder.tree().root()).size());
        _exit(0);
    };
    EXPECT_EXIT(walk_without_memory(), testing::ExitedWithCode(2),
                "Fehler : kein RAM-Speicher mehr verf\x81gbar\n$");
}
#endif

TEST_F(WalkThreads, TheSettingTakesANumberFromOneTo256) {
    drive.mkdir("A/B");
    struct Case {
        const char* value;
        int threads;  // 0: malformed
    } cases[] = {{"1", 1},  {"2", 2},   {"8", 8},  {"256", 256}, {"0", 0},          {"257", 0},
                 {"-1", 0}, {"two", 0}, {"2x", 0}, {" 2", 0},    {"99999999999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        env.set("VRZ_WALK_THREADS", c.value);
        DirFinder finder;
        if (c.threads) {
            EXPECT_EQ(finder.walk_threads(), c.threads);
            finder.walk("E:\\", nullptr);
            EXPECT_EQ(finder.size_estimate(), 1 + 1 + 5 * 2 + 59);
        } else {
            EXPECT_EXIT(finder.update_database("E:\\", "P:\\DRV_E.VRZ"),
                        testing::ExitedWithCode(12),
                        "^\nFehler : Ein Schalter wurde nicht angegeben oder ist illegal  "
                        "\\(VRZ_WALK_THREADS=" +
                            std::string(c.value) + "\\)\n$");
        }
    }
    // Unset or empty: every processor the process may use, and at least 32.
    env.set("VRZ_WALK_THREADS", "");
    DirFinder finder;
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(finder.walk_threads(), std::max(CPU_COUNT(&set), 32));
}

// The drive table file's exclusions: the walk leaves those directories out on every number
// of threads, and the database is byte for byte the one of the same tree without them.
struct WalkExclusions : WalkThreads {
    test::TempDir config;
    test::TempDir other;
    // Reads drives E, P and F (another tree) and the exclusion lines from the table file.
    void read_table(const std::string& exclusions) {
        env.unset("VRZ_DRIVES");
        env.set("XDG_CONFIG_HOME", config.path());
        config.write("vrz/drives", "E=" + drive.path() + "\nP=" + program.path() +
                                       "\nF=" + other.path() + "\n" + exclusions);
        ASSERT_EQ(platform::load_drive_table(), std::nullopt);
    }
    std::vector<std::string> walked(const char* root) {
        DirFinder finder;
        finder.walk(root, nullptr);
        return tree_preorder(finder.tree().root());
    }
};

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(WalkExclusions, TheDatabaseIsTheTreesWithoutTheExcludedDirectories) {
    make_varied_tree(drive);
    for (const char* dir :
         {"src/node_modules/pkg/lib", "src/app/Build/out", "src/app/rebuild", "lib/NODE_MODULES/x",
          "tmp/scratch/keep/deeper", "tmp/scratchy", "other/tmp/scratch/keep"})
        drive.mkdir(dir);
    read_table("exclude node_modules\nexclude build*  # and Build\nexclude W1??\n"
               "exclude E:\\tmp\\scratch\nexclude E:\\DEEP\\D\\D\\D\n");
    std::string one = build(1);
    EXPECT_EQ(build(2), one);
    EXPECT_EQ(build(8), one);

    // The same tree without those directories, and no exclusions.
    namespace fs = std::filesystem;
    int removed = 0;
    for (const char* dir :
         {"src/node_modules", "lib/NODE_MODULES", "src/app/Build", "tmp/scratch", "DEEP/D/D/D"})
        removed += fs::remove_all(drive.path() + "/" + dir) > 0;
    for (const auto& entry : fs::directory_iterator(drive.path() + "/WIDE")) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 4 && name.starts_with("W1") && entry.is_directory())
            removed += fs::remove_all(entry.path()) > 0;
    }
    EXPECT_GT(removed, 10);
    read_table("");
    EXPECT_TRUE(build(1) == one) << "the database differs from the tree's without them";
}

TEST_F(WalkExclusions, APathLeavesOutThatHostDirectoryAlone) {
    drive.mkdir("tmp/scratch/keep");
    drive.mkdir("tmp/scratchy");
    drive.mkdir("work/tmp/scratch");
    other.mkdir("tmp/scratch/keep");
    read_table("exclude E:\\tmp\\scratch\n");
    std::vector<std::string> e = walked("E:\\");
    EXPECT_FALSE(holds(e, "1 scratch"));
    EXPECT_FALSE(holds(e, "2 keep"));
    EXPECT_TRUE(holds(e, "1 scratchy"));
    EXPECT_TRUE(holds(e, "2 scratch"));  // E:\work\tmp\scratch
    // The same name on another drive stays.
    EXPECT_TRUE(holds(walked("F:\\"), "1 scratch"));
    // A drive that reaches the directory by another way leaves it out too: it is the
    // host directory that is excluded. The walk's own top never is.
    config.write("vrz/drives", "E=" + drive.path() + "\nG=" + drive.path() + "/tmp\nS=" +
                                   drive.path() + "/tmp/scratch\nexclude E:\\tmp\\scratch\n");
    ASSERT_EQ(platform::load_drive_table(), std::nullopt);
    EXPECT_EQ(walked("G:\\"), std::vector<std::string>{"0 scratchy"});
    EXPECT_EQ(walked("S:\\"), std::vector<std::string>{"0 keep"});
}

}  // namespace
