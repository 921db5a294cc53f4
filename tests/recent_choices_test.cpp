// The directories chosen before: remembered most recent first in the files directory,
// shown first by the selection window, and all of it only with "order recent" in the
// drive table file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/recent_choices.h"
#include "database/double_list.h"
#include "programs_fixture.h"
#include "scoped_env.h"
#include "test_support.h"

namespace {

// Drive E is a scratch tree; the files directory is its folder "state".
class Recent : public ::testing::Test {
protected:
    test::TempDir tmp;
    test::ScopedEnv env;
    const std::string files = "E:\\state\\";

    void SetUp() override {
        tmp.mkdir("state");
        ASSERT_FALSE(env.set("VRZ_DRIVES", "E=" + tmp.path()));
    }
    // A directory of drive E, made; its DOS path.
    std::string dir(const std::string& name) const {
        tmp.mkdir("tree/" + name);
        return "E:\\tree\\" + name;
    }
    std::string file() const { return tmp.read("state/recent-choices"); }
    bool file_exists() const { return tmp.exists("state/recent-choices"); }
    static std::vector<std::string> shown(const Entries& entries) {
        return {entries.begin(), entries.end()};
    }
};

TEST_F(Recent, TheRememberedComeFirstMostRecentFirstTheRestInTheListsOrder) {
    const std::string a = dir("a"), b = dir("b"), c = dir("c"), d = dir("d");
    {
        RecentChoices recent(files, true);
        recent.remember(b.c_str());
    }
    {
        RecentChoices recent(files, true);
        recent.remember(a.c_str());
    }
    EXPECT_EQ(file(), a + "\n" + b + "\n");
    DoubleList list;
    for (const std::string& p : {c, b, d, a}) list.append(p);
    RecentChoices recent(files, true);
    EXPECT_EQ(shown(recent.order(list)), (std::vector<std::string>{a, b, c, d}));
    // The list itself keeps its order, for the results file.
    EXPECT_STREQ(list.first(), c.c_str());

    // A remembered directory the search did not find changes nothing.
    DoubleList other;
    for (const std::string& p : {d, c}) other.append(p);
    EXPECT_EQ(shown(RecentChoices(files, true).order(other)), (std::vector<std::string>{d, c}));
}

TEST_F(Recent, WithoutTheLineNothingIsReadOrWritten) {
    const std::string a = dir("a"), b = dir("b");
    tmp.write("state/recent-choices", b + "\n");
    DoubleList list;
    for (const std::string& p : {a, b}) list.append(p);
    RecentChoices recent(files, false);
    EXPECT_EQ(shown(recent.order(list)), (std::vector<std::string>{a, b}));
    recent.remember(a.c_str());
    EXPECT_EQ(file(), b + "\n");
    std::filesystem::remove(tmp.path() + "/state/recent-choices");
    RecentChoices(files, false).remember(a.c_str());
    EXPECT_FALSE(file_exists());
}

TEST_F(Recent, TheFileIsPrivateAndKeepsAThousand) {
    std::vector<std::string> dirs;
    for (int k = 0; k < 1005; ++k) dirs.push_back(dir("d" + std::to_string(k)));
    for (const std::string& d : dirs) RecentChoices(files, true).remember(d.c_str());
    RecentChoices recent(files, true);
    const std::vector<std::string> kept = recent.paths();
    ASSERT_EQ(kept.size(), 1000u);
    EXPECT_EQ(kept.front(), dirs[1004]);
    EXPECT_EQ(kept.back(), dirs[5]);
    struct stat st {};
    ASSERT_EQ(stat((tmp.path() + "/state/recent-choices").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Chosen again, a directory moves to the front and is not kept twice.
    recent.remember(dirs[500].c_str());
    const std::vector<std::string> again = RecentChoices(files, true).paths();
    EXPECT_EQ(again.size(), 1000u);
    EXPECT_EQ(again[0], dirs[500]);
    EXPECT_EQ(again[1], dirs[1004]);
    EXPECT_EQ(std::count(again.begin(), again.end(), dirs[500]), 1);
}

TEST_F(Recent, AVanishedDirectoryIsDropped) {
    const std::string a = dir("a"), b = dir("b"), c = dir("c");
    for (const std::string& p : {c, b, a}) RecentChoices(files, true).remember(p.c_str());
    ASSERT_EQ(file(), a + "\n" + b + "\n" + c + "\n");
    std::filesystem::remove(tmp.path() + "/tree/a");  // the index still lists it
    DoubleList list;
    for (const std::string& p : {a, b, c}) list.append(p);
    {
        RecentChoices recent(files, true);
        EXPECT_EQ(shown(recent.order(list)), (std::vector<std::string>{b, c, a}));
        recent.remember(b.c_str());  // first already, but the file loses a
    }
    EXPECT_EQ(file(), b + "\n" + c + "\n");
    // A single match that is gone is not remembered, and forgotten if it was.
    std::filesystem::remove(tmp.path() + "/tree/c");
    RecentChoices(files, true).remember(c.c_str());
    EXPECT_EQ(file(), b + "\n");
}

TEST_F(Recent, AFileOfAnyShapeNeitherStopsTheRunNorIsLost) {
    const std::string a = dir("a"), b = dir("b");
    DoubleList list;
    for (const std::string& p : {a, b}) list.append(p);
    // Written by hand: CR LF, blank lines, a path twice, a path of no directory.
    tmp.write("state/recent-choices", "\r\n" + b + "\r\n\n" + b + "\nE:\\nirgends\n" + a + "\n");
    RecentChoices read(files, true);
    EXPECT_EQ(read.paths(), (std::vector<std::string>{b, "E:\\nirgends", a}));
    EXPECT_EQ(shown(read.order(list)), (std::vector<std::string>{b, a}));
    read.remember(a.c_str());  // written as the program writes it
    EXPECT_EQ(file(), a + "\n" + b + "\nE:\\nirgends\n");
    // The last line without its line feed.
    tmp.write("state/recent-choices", b + "\n" + "E:\\x");
    RecentChoices(files, true).remember(a.c_str());
    EXPECT_EQ(file(), a + "\n" + b + "\nE:\\x\n");

    // A directory in the file's place: no order, nothing written, the jump goes on.
    std::filesystem::remove(tmp.path() + "/state/recent-choices");
    tmp.mkdir("state/recent-choices");
    RecentChoices odd(files, true);
    EXPECT_EQ(shown(odd.order(list)), (std::vector<std::string>{a, b}));
    odd.remember(b.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "/state/recent-choices"));

    // A file larger than any the program writes starts afresh.
    std::filesystem::remove(tmp.path() + "/state/recent-choices");
    tmp.write("state/recent-choices", std::string(5 * 1024 * 1024, 'x'));
    RecentChoices large(files, true);
    large.remember(a.c_str());
    EXPECT_EQ(file(), a + "\n");

    // A files directory that cannot be written: the choice is lost, nothing else.
    if (geteuid() == 0) return;  // root writes it all the same
    std::filesystem::permissions(tmp.path() + "/state", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    RecentChoices(files, true).remember(b.c_str());
    std::filesystem::permissions(tmp.path() + "/state", std::filesystem::perms::owner_all);
    EXPECT_EQ(file(), a + "\n");
}

// Two choices at the same moment: each run writes a whole file of its own, the last
// rename wins, and no reader ever sees a part of one.
TEST_F(Recent, RunsAtOnceNeverLeaveAPartOfAFile) {
    std::vector<std::string> dirs;
    for (int k = 0; k < 40; ++k) dirs.push_back(dir("parallel" + std::to_string(k)));
    std::vector<std::thread> runs;
    for (int t = 0; t < 4; ++t)
        runs.emplace_back([&, t] {
            for (int k = t; k < 40; k += 4) RecentChoices(files, true).remember(dirs[k].c_str());
        });
    for (std::thread& r : runs) r.join();
    const std::vector<std::string> kept = RecentChoices(files, true).paths();
    ASSERT_FALSE(kept.empty());
    for (const std::string& p : kept)
        EXPECT_NE(std::find(dirs.begin(), dirs.end(), p), dirs.end()) << p;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path() + "/state"))
        EXPECT_EQ(entry.path().filename(), "recent-choices");
}

// The programs: vrz_os2 over a drive of the drive table file, with and without the line.
class RecentRuns : public test::ProgramsAndDrives {
protected:
    void SetUp() override {
        copy_programs({"vrz_os2", "cmd"});
        for (const char* d : {"e/x/zielC", "e/zielB", "e/y/zielA", "e/y/w/wohin"}) tmp.mkdir(d);
    }
    void table(const std::string& more) {
        tmp.write("config/vrz/drives", "E=" + tmp.path() + "/e\n" + more);
    }
    test::RunOutput vrz(const std::vector<std::string>& args) {
        test::RunOptions options;
        options.env = {{"XDG_CONFIG_HOME", tmp.path() + "/config"}, {"LANG", "C"}};
        options.unset = {"VRZ_DRIVES", "VRZ_CD_FD"};
        options.cwd = tmp.path() + "/e";
        return run_program("vrz_os2", args, options);
    }
    test::RunOutput cmd(const std::vector<std::string>& args) {
        test::RunOptions options;
        options.env = {{"XDG_CONFIG_HOME", tmp.path() + "/config"}, {"LANG", "C"}};
        options.unset = {"VRZ_DRIVES"};
        return run_program("cmd", args, options);
    }
    bool remembered() const { return tmp.exists("prog/recent-choices"); }
};

TEST_F(RecentRuns, JumpsAreRememberedAndTheResultsFileKeepsTheIndexOrder) {
    table("order recent   # the choices first\n");
    ASSERT_EQ(vrz({"-rE"}).code, 1);
    ASSERT_EQ(vrz({"-p=E:\\before", "ziel"}).code, 1);
    const std::string index_order = tmp.read("e/before");
    ASSERT_EQ(std::count(index_order.begin(), index_order.end(), '\n'), 3) << index_order;
    EXPECT_FALSE(remembered()) << "a results file chooses nothing";

    auto r = vrz({"-x", "zielB"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = vrz({"-x", "zielA"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(tmp.read("prog/recent-choices"), "E:\\y\\zielA\nE:\\zielB\n");
    struct stat st {};
    ASSERT_EQ(stat((tmp.path() + "/prog/recent-choices").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // -p writes every match in the index's order, whatever was chosen before.
    ASSERT_EQ(vrz({"-p=E:\\after", "ziel"}).code, 1);
    EXPECT_EQ(tmp.read("e/after"), index_order);
    EXPECT_EQ(tmp.read("prog/recent-choices"), "E:\\y\\zielA\nE:\\zielB\n");
    EXPECT_EQ(cmd({"--drives"}).out, "C=/\nE=" + tmp.path() + "/e\norder recent\n");
}

TEST_F(RecentRuns, WithoutTheLineNothingIsRemembered) {
    table("");
    ASSERT_EQ(vrz({"-rE"}).code, 1);
    ASSERT_EQ(vrz({"-x", "zielB"}).code, 0);
    ASSERT_EQ(vrz({"-x", "wohin"}).code, 0);
    EXPECT_FALSE(remembered());
    EXPECT_EQ(cmd({"--drives"}).out, "C=/\nE=" + tmp.path() + "/e\n");
}

TEST_F(RecentRuns, AnOrderOtherThanRecentIsAnErrorNamingTheLine) {
    for (const char* line : {"order", "order newest", "order recent first"}) {
        table(std::string("# comment\n") + line + "\n");
        const auto r = vrz({"-x", "zielB"});
        EXPECT_NE(r.code, 0) << line;
        EXPECT_NE(r.err.find("/config/vrz/drives:3: " + std::string(line) +
                             " (the one order there is: order recent)"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(remembered());
    }
}

}  // namespace
