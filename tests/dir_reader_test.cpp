// Reading directories one after the other, each opened relative to one read before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dir_enum.h"
#include "scoped_env.h"
#include "test_support.h"

namespace {

// The reader opens a directory relative to an ancestor it read before; wherever the next
// directory lies, it reads that one.
TEST(DirReader, ReadsEachDirectoryWhereverTheOneBeforeLay) {
    test::TempDir dir;
    for (const char* d : {"a/x/deep", "a/y", "b/z", "ab"}) dir.mkdir(d);
    dir.write("a/x/file", "");
    auto names = [](platform::DirReader& reader, const std::string& path) {
        std::vector<std::string> found;
        if (!reader.open(path)) return std::vector<std::string>{"<cannot open>"};
        std::string_view name;
        bool is_directory = false;
        while (reader.next(name, is_directory))
            if (name != "." && name != "..") found.emplace_back(name);
        reader.close();
        std::sort(found.begin(), found.end());
        return found;
    };
    using V = std::vector<std::string>;
    platform::DirReader reader;
    const std::string top = dir.path();
    EXPECT_EQ(names(reader, top + "/"), (V{"a", "ab", "b"}));
    EXPECT_EQ(names(reader, top + "/a/"), (V{"x", "y"}));
    EXPECT_EQ(names(reader, top + "/a/x/"), (V{"deep", "file"}));
    EXPECT_EQ(names(reader, top + "/a/x/deep/"), V{});
    EXPECT_EQ(names(reader, top + "/a/y/"), V{});
    EXPECT_EQ(names(reader, top + "/ab/"), V{});  // beside a, not below it
    EXPECT_EQ(names(reader, top + "/b/"), (V{"z"}));
    EXPECT_EQ(names(reader, top + "/a/x"), (V{"deep", "file"}));  // without the slash
    EXPECT_EQ(names(reader, top + "/b/none/"), V{"<cannot open>"});
    EXPECT_EQ(names(reader, top + "/b/z/"), V{});
}

// A directory's link count tells that it has no subdirectories only on file systems that
// count them; there a directory with hidden subdirectories still counts as having some,
// and links, files and names that are not there never count as leaves.
TEST(LeafRule, TellsDirectoriesWithoutSubdirectoriesFromTheirLinkCount) {
    auto tmpfs = test::writable_tmpfs();
    if (!tmpfs) GTEST_SKIP() << "no writable tmpfs at /dev/shm";
    test::ScopedEnv env;
    env.set("TMPDIR", *tmpfs);
    test::TempDir dir;
    for (const char* d : {"empty", "files/f", "sub/below", "hidden/.git", "deep/a/b/c"})
        dir.mkdir(d);
    dir.write("files/one", "1");
    dir.write("a_file", "");
    ASSERT_EQ(symlink((dir.path() + "/empty").c_str(), (dir.path() + "/link").c_str()), 0);
    rmdir((dir.path() + "/files/f").c_str());

    const platform::LeafRule rule = platform::LeafRule::for_top(dir.path() + "/");
    ASSERT_TRUE(rule.usable);
    platform::DirHandle top;
    ASSERT_TRUE(top.open(dir.path() + "/"));
    const struct {
        const char* name;
        bool leaf;
    } cases[] = {
        {"empty", true}, {"files", true}, {"sub", false},    {"hidden", false},
        {"deep", false}, {"link", false}, {"a_file", false}, {"missing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(top.has_no_subdirectories(c.name, rule), c.leaf);
        // Where the rule cannot be used, nothing is told and every directory is read.
        EXPECT_FALSE(top.has_no_subdirectories(c.name, platform::LeafRule{}));
    }
}

// A rule for a top directory that cannot be looked at is never used.
TEST(LeafRule, IsUnusableWithoutATopDirectory) {
    test::TempDir dir;
    EXPECT_FALSE(platform::LeafRule::for_top(dir.path() + "/none/").usable);
}

}  // namespace

// A subdirectory is opened only when it is no link and is the directory the parent's
// reading listed under that name: by its one name, and one name at a time from the top.
TEST(DirHandle, OpensOnlyTheDirectoryThatWasRead) {
    test::TempDir dir;
    dir.mkdir("a/b");
    dir.mkdir("other");
    ASSERT_EQ(symlink((dir.path() + "/a").c_str(), (dir.path() + "/link").c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "/a/b").c_str(), (dir.path() + "/a/blink").c_str()), 0);
    auto inode = [&](const std::string& relative) {
        struct stat st;
        EXPECT_EQ(lstat((dir.path() + "/" + relative).c_str(), &st), 0);
        return static_cast<std::uint64_t>(st.st_ino);
    };
    platform::DirHandle top, below;
    ASSERT_TRUE(top.open(dir.path()));
    EXPECT_TRUE(below.open_below(top, "a", inode("a")));
    EXPECT_TRUE(below.open_below(top, "a"));  // unchecked
    EXPECT_FALSE(below.open_below(top, "a", inode("other")));
    EXPECT_FALSE(below.open_below(top, "link"));
    EXPECT_FALSE(below.lacked_descriptor());
    EXPECT_TRUE(below.open_path_below(top, {"a", "b"}, inode("a/b")));
    EXPECT_FALSE(below.open_path_below(top, {"a", "b"}, inode("a")));
    EXPECT_FALSE(below.open_path_below(top, {"link", "b"}, inode("a/b")));
    EXPECT_FALSE(below.open_path_below(top, {"a", "blink"}, inode("a/b")));
    // What the reader lists is what open_below checks against.
    platform::DirReader reader;
    ASSERT_TRUE(top.open(dir.path()));
    reader.read(top, "");
    std::string_view name;
    bool is_directory = false;
    while (reader.next(name, is_directory)) {
        if (name != "a") continue;
        EXPECT_EQ(reader.inode(), inode("a"));
        EXPECT_TRUE(below.open_below(top, name, reader.inode()));
    }
}
