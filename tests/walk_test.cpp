// Walking a drive into the tree: what is taken, in which order, and the limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "database/dir_finder.h"
#include "database/short_name.h"
#include "database_support.h"
#include "directory_listing.h"
#include "test_support.h"

namespace {

// Walks a scratch directory mapped as drive E and checks what DirFinder leaves behind: the tree,
// the chains by first letter and the size estimate. Tests first build the host tree, then call
// walk, then compare. Where order matters, the expected names come from the host's own listing,
// since that order differs between file systems. The estimates all follow one sum: 59, plus 5 and
// the name's length for each directory taken. A separate table checks is_short_name.
struct Walk : ::testing::Test {
    test::TempDir drive;
    test::ScopedEnv env;
    DirFinder finder;
    // The finder member is already constructed when this runs, so the tests rely on the mapping
    // being looked up during walk.
    void SetUp() override { env.map_drives({{'E', drive.path()}}); }

    std::vector<std::string> children(const mwb_element& node) {
        std::vector<std::string> names;
        for (mwb_element* c = node.first_child; c; c = c->next_sibling)
            names.emplace_back(c->name_view());
        return names;
    }
    // Subdirectory names of a host directory in the order the host lists them.
    std::vector<std::string> listed(const std::string& host) {
        std::vector<std::string> names;
        for (const auto& e : test::read_directory(host))
            if (e.is_directory && e.name != "." && e.name != "..") names.push_back(e.name);
        return names;
    }
    // The directories in the tree below a node.
    static int count_below(const mwb_element& node) {
        // The node itself is not counted. The recursion goes as deep as the tree, 200 levels at
        // most in these tests.
        int count = 0;
        for (mwb_element* c = node.first_child; c; c = c->next_sibling)
            count += 1 + count_below(*c);
        return count;
    }
};

TEST_F(Walk, TakesDirectoriesInTheHostsOrderAndSkipsFiles) {
    // Mixed case and unsorted names would show up a walk that sorts or folds them.
    for (const char* name : {"alpha", "Beta", "gamma", "delta", "EPSILON", "zeta"})
        drive.mkdir(std::string(name) + "/sub");
    drive.write("file.txt", "x");
    drive.write("alpha/file", "x");
    finder.walk("E:\\", nullptr);
    mwb_element& root = finder.tree().root();
    EXPECT_EQ(children(root), listed(drive.path()));
    for (mwb_element* c = root.first_child; c; c = c->next_sibling) {
        EXPECT_EQ(children(*c), std::vector<std::string>{"sub"});
        EXPECT_EQ(c->parent, &root);
    }
    // 12 directories and their names, counted for the choice of the offset width.
    EXPECT_EQ(finder.size_estimate(), (5 + 4 + 5 + 5 + 7 + 4 + 6 * 3) + 5 * 12 + 59);
}

TEST_F(Walk, ChainsFollowTheOrderOfCreation) {
    drive.mkdir("TA/TB");
    drive.mkdir("TC");
    finder.walk("E:\\", nullptr);
    std::vector<std::string> chain;
    // Chain 19 is the letter T, counting from A as 0.
    for (mwb_element* n = finder.tree().chain_head(19); n; n = n->next_in_chain)
        chain.emplace_back(n->name_view());
    // TB was added right after TA, before whichever of TA and TC the host lists second.
    std::vector<std::string> top = listed(drive.path());
    std::vector<std::string> expected = top[0] == "TA" ? std::vector<std::string>{"TA", "TB", "TC"}
                                                       : std::vector<std::string>{"TC", "TA", "TB"};
    EXPECT_EQ(chain, expected);
}

TEST_F(Walk, HiddenDirectoriesAndLinksAreLeftOutWithTheirSubtrees) {
    // VISIBLE has no leading dot, so it can be missing only because its hidden parent was not
    // entered.
    drive.mkdir(".hidden/VISIBLE");
    drive.mkdir("REAL/INNER");
    // The link leads back into the same drive; following it would add LINK and a second INNER.
    ASSERT_EQ(symlink((drive.path() + "/REAL").c_str(), (drive.path() + "/LINK").c_str()), 0);
    finder.walk("E:\\", nullptr);
    EXPECT_EQ(children(finder.tree().root()), std::vector<std::string>{"REAL"});
    EXPECT_EQ(count_below(finder.tree().root()), 2);
    EXPECT_EQ(finder.size_estimate(), 4 + 5 + 5 * 2 + 59);  // REAL and INNER alone counted
}

TEST_F(Walk, AnUnmappedDriveAddsNothing) {
    // SetUp maps E alone, so Q has no host directory.
    finder.walk("Q:\\", nullptr);
    EXPECT_EQ(finder.tree().root().first_child, nullptr);
    EXPECT_EQ(finder.size_estimate(), 59);  // nothing counted
}

TEST_F(Walk, ADirectoryWhosePathWouldPassTheBufferIsLeftOut) {
    // "E:\" + 16 x (250 + 1) + "*.*" fits 4096 bytes; a 17th level would not.
    test::make_nested(drive.path(), std::string(250, 'n'), 17);
    finder.walk("E:\\", nullptr);
    // With 16 levels the path takes 3 + 16 x 251 + 3 = 4022 bytes; one more level makes 4273. The
    // estimate shows that the level left out is not counted either.
    EXPECT_EQ(finder.size_estimate(), 16 * (250 + 5) + 59);
    int depth = 0;
    // Following first children is enough, as each level holds a single directory.
    for (mwb_element* n = finder.tree().root().first_child; n; n = n->first_child) ++depth;
    EXPECT_EQ(depth, 16);
}

TEST_F(Walk, DeepTreesNeedOneOpenDirectoryAtATime) {
    test::make_nested(drive.path(), "D", 200);
    auto walk_with_few_descriptors = [&] {
        // Set after the tree is built and inside the child that EXPECT_EXIT starts, so the lowered
        // limit does not reach other tests. A walk keeping a descriptor for each of the 200 levels
        // would run out at 24.
        rlimit limit{24, 24};
        setrlimit(RLIMIT_NOFILE, &limit);
        finder.walk("E:\\", nullptr);
        // EXPECT_EXIT matches standard error, so the count is printed there; the child's finder is
        // not visible to the parent.
        fprintf(stderr, "walked %d\n", count_below(finder.tree().root()));
        exit(0);
    };
    EXPECT_EXIT(walk_with_few_descriptors(), testing::ExitedWithCode(0), "walked 200\n");
}

TEST_F(Walk, TreeIsEmptyAgainAfterClear) {
    drive.mkdir("A/B");
    finder.walk("E:\\", nullptr);
    finder.tree().clear();
    EXPECT_EQ(finder.tree().root().first_child, nullptr);
    // There are 26 chains for the letters and one for names starting with anything else. A head
    // left set would point at a node of the cleared tree.
    for (int i = 0; i < 27; ++i) EXPECT_EQ(finder.tree().chain_head(i), nullptr);
    // The statistics stay.
    EXPECT_EQ(finder.size_estimate(), 1 + 1 + 5 * 2 + 59);
}

// The expected results allow eight characters before the first dot and three in each part after
// it. "A.BCDE.F" fails on its middle part, and "Program Files" already on its 13 characters, so it
// says nothing about spaces.
TEST(ShortName, EightDotThree) {
    struct Case {
        const char* name;
        bool is_short;
    } cases[] = {
        {"", true},
        {"A", true},
        {"ABCDEFGH", true},
        {"ABCDEFGHI", false},
        {"ABC.DEF", true},
        {"ABC.DEFG", false},
        {"ABCDEFGH.ABC", true},
        {"ABCDEFGHI.A", false},
        {"A.B.C", true},
        {"A.BCD.EFG", true},
        {"A.BCDE.F", false},
        {".X", true},
        {"Program Files", false},
        {"..", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_short_name(c.name), c.is_short) << c.name;
}

}  // namespace
