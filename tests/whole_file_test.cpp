// Whole files written and read by the host layer: a replacement leaves the old file or
// the whole new one, and a small file is read without waiting and within its limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/small_file.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::AtomicFile;
using platform::SmallFileProblem;

// The names in a directory, so that a file left beside the target shows.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files larger than `bytes` cannot be written while it lives: a write beyond fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

// Every way a replacement ends: the new file in place, or the old one as it was, and
// never a file left beside it.
TEST(ReplaceWith, LeavesTheOldFileOrTheWholeNewOne) {
    struct Case {
        const char* what;
        std::function<void(test::TempDir&)> before;
        std::string target;  // below the scratch directory
        AtomicFile::Replaced replaced;
        std::vector<std::string> names_after;
    };
    const std::string new_bytes = "the whole new content\n";
    const Case cases[] = {
        {"new", [](test::TempDir&) {}, "state", AtomicFile::Replaced::done, {"state"}},
        {"over an old file",
         [](test::TempDir& tmp) { tmp.write("state", "old"); },
         "state",
         AtomicFile::Replaced::done,
         {"state"}},
        {"directory missing",
         [](test::TempDir&) {},
         "none/state",
         AtomicFile::Replaced::not_created,
         {}},
        {"write fails",
         [](test::TempDir& tmp) { tmp.write("state", "old"); },
         "state",
         AtomicFile::Replaced::not_written,
         {"state"}},
        {"rename fails",
         [](test::TempDir& tmp) { tmp.mkdir("state/inside"); },
         "state",
         AtomicFile::Replaced::not_committed,
         {"state"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir tmp;
        c.before(tmp);
        const bool had_file = fs::is_regular_file(tmp.path() + "/state");
        const std::string old = had_file ? tmp.read("state") : "";
        AtomicFile::Replaced replaced;
        if (c.replaced == AtomicFile::Replaced::not_written) {
            FileSizeLimit limit(new_bytes.size() - 1);
            replaced = AtomicFile::replace_host_with(tmp.path() + "/" + c.target, new_bytes);
        } else {
            replaced = AtomicFile::replace_host_with(tmp.path() + "/" + c.target, new_bytes);
        }
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(names_in(tmp.path()), c.names_after);
        if (replaced == AtomicFile::Replaced::done) {
            EXPECT_EQ(tmp.read("state"), new_bytes);
            struct stat st;
            ASSERT_EQ(stat((tmp.path() + "/state").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);  // private, whatever the umask
        } else if (had_file) {
            EXPECT_EQ(tmp.read("state"), old);
        }
        if (fs::is_directory(tmp.path() + "/state")) {
            EXPECT_EQ(names_in(tmp.path() + "/state"), std::vector<std::string>{"inside"});
        }
    }
}

// What the reader gives for every kind of thing in a file's place. A FIFO without a
// writer and a device are refused at once: a reader that waited would be ended by the
// alarm.
TEST(SmallFile, ReadsARegularFileWithinItsLimitAndRefusesAnythingElseAtOnce) {
    test::TempDir tmp;
    const std::string place = tmp.path() + "/file";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::size_t limit;
        SmallFileProblem problem;
        std::string bytes;
        int error;
    };
    const Case cases[] = {
        {"regular", [&] { test::write_file(place, "abc"); }, 4, SmallFileProblem::none, "abc", 0},
        {"at its limit", [&] { test::write_file(place, "abcd"); }, 4, SmallFileProblem::none,
         "abcd", 0},
        {"empty", [&] { test::write_file(place, ""); }, 4, SmallFileProblem::none, "", 0},
        {"above its limit", [&] { test::write_file(place, "abcde"); }, 4,
         SmallFileProblem::too_large, "", 0},
        {"far above its limit", [&] { test::write_file(place, std::string(100000, 'x')); }, 65536,
         SmallFileProblem::too_large, "", 0},
        {"missing", [] {}, 4, SmallFileProblem::missing, "", ENOENT},
        {"fifo", [&] { ASSERT_EQ(mkfifo(place.c_str(), 0600), 0); }, 4,
         SmallFileProblem::not_regular, "", 0},
        {"link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", place.c_str()), 0); }, 4,
         SmallFileProblem::not_regular, "", 0},
        {"directory", [&] { fs::create_directory(place); }, 4, SmallFileProblem::not_regular, "",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(place);
        c.make();
        alarm(10);
        platform::SmallFile read = platform::read_small_file(place, c.limit);
        alarm(0);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.bytes, c.bytes);
        if (c.error) {
            EXPECT_EQ(read.error, c.error);
        }
    }
    // A directory on the path that is a file: missing, as the system tells it.
    fs::remove_all(place);
    test::write_file(place, "abc");
    platform::SmallFile read = platform::read_small_file(place + "/below", 4);
    EXPECT_EQ(read.problem, SmallFileProblem::missing);
    EXPECT_EQ(read.error, ENOTDIR);
}

}  // namespace
