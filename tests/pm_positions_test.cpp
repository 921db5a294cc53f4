// Where pm-vrz's dialogs open: in the middle of the screen without a usable profile,
// else where they were closed; and the profile entries written at the end of a run.
#include <gtest/gtest.h>

#include "pm_front_end.h"

namespace {

using namespace pmtest;

// Each test starts the program with a different state of the profile file (missing, written for
// another screen size, or damaged) and compares where the dialogs appear with the middle of the
// screen or the place they were last closed. The trace helpers shown_at and dismissed_at take 1
// for the search dialog and 2 for the selection dialog. Profile entries are read only after
// wait(), because they are complete only once the run has ended.
TEST_F(FrontEnd, DialogsOpenWhereTheyWereClosedAndTheProfileHoldsAllSixEntries) {
    tmp.mkdir("A");
    tmp.mkdir("C");
    child_answers(1, "X:\\A\nX:\\C\n");
    ASSERT_FALSE(test::file_exists(profile_file()));

    auto first = start();
    std::string window = search_dialog();
    EXPECT_EQ(shown_at(1), centred(window));
    EXPECT_EQ(geometry_position(window), centred(window));
    // Later checks use the position that move() returns, not the numbers asked for.
    const Position search_closed = move(window, 200, 300);
    type(window, "proj");
    key(window, "Return");
    window = selection_dialog();
    EXPECT_EQ(shown_at(2), centred(window));
    EXPECT_EQ(geometry_position(window), centred(window));
    const Position list_closed = move(window, 250, 120);
    key(window, "Escape");
    ASSERT_EQ(first->wait(), 0);
    EXPECT_EQ(dismissed_at(1), search_closed);
    EXPECT_EQ(dismissed_at(2), list_closed);

    EXPECT_EQ(profile_position("InputLine"), search_closed);
    EXPECT_EQ(profile_position("ListBox"), list_closed);
    EXPECT_EQ(profile_value("System", "CX"), screen_width);
    EXPECT_EQ(profile_value("System", "CY"), screen_height);

    // This run reads the profile the first one wrote, so the first must have ended. The answers
    // given to the child above still hold.
    auto second = start();
    window = search_dialog();
    EXPECT_EQ(shown_at(1), search_closed);
    EXPECT_EQ(geometry_position(window), search_closed);
    type(window, "proj");
    key(window, "Return");
    window = selection_dialog();
    EXPECT_EQ(shown_at(2), list_closed);
    EXPECT_EQ(geometry_position(window), list_closed);
    key(window, "Escape");
    EXPECT_EQ(second->wait(), 0);
}

TEST_F(FrontEnd, AnotherScreenSizePutsBothDialogsBackToTheMiddle) {
    // Both stored points would lie within 800 by 600, so it is the differing screen size that
    // makes the program drop them.
    write_profile({300, 400}, {350, 450}, 1024, 768);
    start_screen(800, 600);
    tmp.mkdir("A");
    tmp.mkdir("C");
    child_answers(1, "X:\\A\nX:\\C\n");

    auto run = start();
    const std::string input = search_dialog();
    // Measured while the dialog is open, since the window is gone by the time the profile is read.
    const Position input_middle = centred(input);
    EXPECT_EQ(shown_at(1), input_middle);
    type(input, "proj");
    key(input, "Return");
    const std::string window = selection_dialog();
    const Position list_middle = centred(window);
    EXPECT_EQ(shown_at(2), list_middle);
    key(window, "Escape");
    ASSERT_EQ(run->wait(), 0);
    EXPECT_EQ(profile_position("InputLine"), input_middle);
    EXPECT_EQ(profile_position("ListBox"), list_middle);
    EXPECT_EQ(profile_value("System", "CX"), 800);
    EXPECT_EQ(profile_value("System", "CY"), 600);
}

TEST_F(FrontEnd, ADamagedProfileOpensTheDialogInTheMiddle) {
    test::write_file(profile_file(), "VRZPROF1 but not really");
    child_answers(13);
    auto run = start();
    const std::string window = search_dialog();
    EXPECT_EQ(shown_at(1), centred(window));
    key(window, "Escape");
    EXPECT_EQ(run->wait(), 0);
}

}  // namespace
