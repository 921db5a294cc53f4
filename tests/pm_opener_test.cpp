// The folder opener as pm-vrz meets it on a desktop: started without waiting, several at
// once, and a box with a failing exit code when it is missing or fails at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "pm_front_end.h"

namespace {

namespace fs = std::filesystem;
using namespace pmtest;

constexpr const char* one_caption = "PM-VRZ kann den Ordner nicht anzeigen";

TEST_F(FrontEnd, AnOpenerThatIsMissingOrFailsAtOnceShowsABoxAndTheRunFails) {
    tmp.mkdir("A");
    // xdg-open as it ends on a desktop without a file manager.
    const std::string bin = tmp.mkdir("bin");
    script(bin + "/xdg-open", "#!/bin/sh\nexit 3\n");
    const char* path = std::getenv("PATH");
    // A PATH without xdg-open that still serves the stand-in for vrz_os2.
    const std::string tools = tmp.mkdir("tools");
    for (const char* tool : {"tr", "cat"})
        fs::create_symlink(pmtest::find_program(tool), tools + "/" + tool);
    struct Case {
        const char* name;
        Environment env;
        std::string says;
    };
    const Case cases[] = {
        {"VRZ_FOLDER_OPENER names a missing program",
         {{"VRZ_FOLDER_OPENER", tmp.path() + "/no-opener"}},
         "das Programm " + tmp.path() + "/no-opener (VRZ_FOLDER_OPENER) wurde nicht gefunden."},
        {"no xdg-open",
         {{"VRZ_FOLDER_OPENER", ""}, {"PATH", tools}},
         "xdg-open wurde nicht gefunden."},
        {"xdg-open exits 3",
         {{"VRZ_FOLDER_OPENER", ""}, {"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")}},
         "xdg-open endete sofort mit Fehlercode 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        extra_env = c.env;
        child_answers(1, "X:\\A\n");
        auto run = start();
        search("a");
        const std::string box = message_box(one_caption);
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        const std::string& text = shown[0];
        EXPECT_NE(text.find("Der Ordner\\n    " + tmp.path() + "/A\\n"), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("xdg-utils"), std::string::npos) << text;
        EXPECT_NE(text.find("Dateimanager"), std::string::npos) << text;
        key(box, "Return");
        EXPECT_EQ(run->wait(), 3);
    }
}

TEST_F(FrontEnd, ChosenFoldersOpenSideBySideAndTheDialogDoesNotWaitForThem) {
    // Each opener takes three seconds, as a file manager that is slow to come up.
    script(tmp.path() + "/opener",
           "#!/bin/sh\necho \"start $(date +%s.%N) $1\" >> \"$OPENER_LOG\"\nsleep 3\n"
           "echo \"end $1\" >> \"$OPENER_LOG\"\n");
    for (const char* name : {"A", "B", "C"}) tmp.mkdir(name);
    child_answers(1, "X:\\A\nX:\\B\nX:\\C\n");
    auto run = start();
    search("proj");
    const std::string window = selection_dialog();
    focus(window);
    xdo({"key", "--delay", "60", "shift+End", "Return"});
    // The dialog is gone, and the program has ended, while the openers still work.
    EXPECT_EQ(run->wait(), 0);
    EXPECT_TRUE(dismissed_at(2).has_value());
    const auto log = pmtest::read_lines(tmp.path() + "/opened");
    ASSERT_EQ(log.size(), 3u) << "all three started";
    std::vector<double> starts;
    for (const auto& line : log) {
        double at = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "start %lf", &at), 1) << line;
        starts.push_back(at);
    }
    const auto [first, last] = std::minmax_element(starts.begin(), starts.end());
    EXPECT_LT(*last - *first, 1.0) << "the openers started one after another";
    EXPECT_TRUE(wait_until([&] { return pmtest::read_lines(tmp.path() + "/opened").size() == 6; }))
        << "the openers did not end";
}

}  // namespace
