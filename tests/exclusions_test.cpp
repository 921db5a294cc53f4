// The `exclude` lines of the drive table file: how they are read, what is wrong with a
// malformed one, and which names and paths they leave out.
#include <gtest/gtest.h>

#include "platform/drives.h"
#include "platform/exclusions.h"
#include "scoped_env.h"
#include "test_support.h"

namespace {

class ExclusionLines : public ::testing::Test {
protected:
    void SetUp() override {
        env.unset("VRZ_DRIVES");
        env.set("XDG_CONFIG_HOME", tmp.path() + "/config");
        e = tmp.mkdir("e");
    }
    std::optional<std::string> load(const std::string& text) {
        file = tmp.write("config/vrz/drives", text);
        return platform::load_drive_table();
    }
    static std::vector<std::string> described() { return platform::exclusions().describe(); }
    test::TempDir tmp;
    test::ScopedEnv env;
    std::string e, file;
};

TEST_F(ExclusionLines, NamesAndPathsAreRead) {
    // A path may name a drive of a later line; a comment, blanks and CR LF are no part.
    ASSERT_FALSE(load("exclude node_modules\r\n"
                      "  exclude\tbuild*   # every build directory\n"
                      "exclude E:\\tmp\\scratch\\\n"
                      "exclude Program Files\n"
                      "exclude c:\\var\\cache\n"
                      "E=" +
                      e + "\n")
                     .has_value());
    EXPECT_EQ(described(), (std::vector<std::string>{
                               "exclude node_modules",
                               "exclude build*",
                               "exclude Program Files",
                               "exclude E:\\tmp\\scratch\\  (" + e + "/tmp/scratch)",
                               "exclude c:\\var\\cache  (/var/cache)",
                           }));
    // The drives are read as before.
    EXPECT_EQ(platform::drive_root('E'), e);
    // A table without them excludes nothing again.
    ASSERT_FALSE(load("E=" + e + "\n").has_value());
    EXPECT_TRUE(platform::exclusions().empty());
}

TEST_F(ExclusionLines, MalformedLinesAreNamedAndChangeNothing) {
    ASSERT_FALSE(load("E=" + e + "\nexclude keep\n").has_value());
    struct Case {
        std::string line, why;
    };
    const Case cases[] = {
        {"exclude", "a directory name or X:\\PATH is missing"},
        {"exclude a/b", "a name pattern holds no \\ or /; a path is X:\\DIR"},
        {"exclude tmp\\scratch", "a name pattern holds no \\ or /; a path is X:\\DIR"},
        {"exclude ..", "a name pattern holds no \\ or /; a path is X:\\DIR"},
        {"exclude quo\"te", "a name pattern holds no \\ or /; a path is X:\\DIR"},
        {"exclude E:tmp", "a path begins with the drive and a backslash: X:\\DIR"},
        {"exclude E:", "a path begins with the drive and a backslash: X:\\DIR"},
        {"exclude E:\\", "that is a whole drive; leave it out with X=-"},
        {"exclude E:\\tmp\\\\x", "not a directory path"},
        {"exclude E:\\tmp\\..\\x", "not a directory path"},
        {"exclude E:\\.\\x", "not a directory path"},
        {"exclude Q:\\tmp", "drive Q is not in the table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto bad = load("E=" + e + "\n# exclusions\n" + c.line + "\n");
        ASSERT_TRUE(bad.has_value());
        EXPECT_EQ(*bad, file + ":3: " + c.line + " (" + c.why + ")");
        // The table and its exclusions stay as they were.
        EXPECT_EQ(described(), std::vector<std::string>{"exclude keep"});
    }
    // The line is named as read: without its comment and the blanks around it.
    EXPECT_EQ(*load("  exclude   # nothing\n"),
              file + ":1: exclude (a directory name or X:\\PATH is missing)");
    // Only the word itself opens an exclusion: "excludes" is a malformed drive entry.
    EXPECT_EQ(*load("excludes x\n"), file + ":1: excludes x");
    // A drive left out of the table cannot hold an exclusion.
    EXPECT_EQ(*load("C=-\nexclude c:\\tmp\n"),
              file + ":2: exclude c:\\tmp (drive C is not in the table)");
}

TEST_F(ExclusionLines, VrzDrivesLeavesTheFileAndItsExclusionsUnread) {
    ASSERT_FALSE(load("E=" + e + "\nexclude node_modules\n").has_value());
    EXPECT_FALSE(platform::exclusions().empty());
    ASSERT_FALSE(env.set("VRZ_DRIVES", "E=" + e).has_value());
    EXPECT_TRUE(platform::exclusions().empty());
}

TEST_F(ExclusionLines, NamesMatchAsTheSearchFolds) {
    ASSERT_FALSE(load("E=" + e +
                      "\nexclude node_modules\nexclude build*\nexclude ?tmp\nexclude *.git\n"
                      "exclude E:\\work\\scratch\n")
                     .has_value());
    const platform::Exclusions& x = platform::exclusions();
    struct Case {
        const char* name;
        bool excluded;
    };
    const Case cases[] = {
        {"node_modules", true},   {"NODE_MODULES", true},     {"Node_Modules", true},
        {"node_modules2", false}, {"my_node_modules", false}, {"build", true},
        {"Build-old", true},      {"rebuild", false},         {"xtmp", true},
        {"tmp", false},           {"xxtmp", false},           {"repo.git", true},
        {"scratch", false},  // a path's last name alone is no pattern
    };
    for (const auto& c : cases) EXPECT_EQ(x.excludes_name(c.name), c.excluded) << c.name;

    EXPECT_TRUE(x.may_exclude_path("scratch"));
    EXPECT_FALSE(x.may_exclude_path("Scratch"));  // host paths are exact
    EXPECT_FALSE(x.may_exclude_path("cratch"));
    EXPECT_TRUE(x.excludes_path(e + "/work/scratch"));
    EXPECT_FALSE(x.excludes_path(e + "/other/scratch"));
    EXPECT_FALSE(x.excludes_path(e + "/work/scratch/below"));  // the walk never gets there
}

}  // namespace
