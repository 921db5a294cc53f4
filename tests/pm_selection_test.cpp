// The selection dialog: the results in file order, selecting, the view, double click,
// OK and Cancel, and which folders open how often.
#include <gtest/gtest.h>

#include <functional>

#include "pm_front_end.h"

namespace {

namespace fs = std::filesystem;
using namespace pmtest;

// Works on the selection dialog with the results X:\C, X:\A\B and X:\A, choosing among them by
// keyboard, mouse and buttons, and then checks which folders were opened. One fixture brings the
// dialog up in SetUp() for a single run per test; the other leaves that to open_list(), so that
// one test can go through many runs. Rows count from 0, and the first is selected when the dialog
// opens. Controls 1 and 2 are OK and Cancel, and 104 is the field for the view. The list of opened
// folders is complete only after the program has ended.
class SeveralMatches : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        // Creates A on the way, so all three results exist.
        tmp.mkdir("A/B");
        tmp.mkdir("C");
        // The order is deliberately not alphabetical; a list that sorted its items would fail the
        // check of the order.
        child_answers(1, "X:\\C\nX:\\A\\B\nX:\\A\n");
        run = start();
        search("proj");
        window = selection_dialog();
    }
    // Waits for the program to end. A failed ASSERT leaves only this helper, so the checks after
    // the call still run.
    void finish() { ASSERT_EQ(run->wait(), 0); }

    std::unique_ptr<pmtest::Child> run;
    std::string window;
};

TEST_F(SeveralMatches, AreListedInFileOrderWithTheFirstSelectedAndTheDefaultView) {
    // An asterisk marks a selected item, a minus sign one that is not.
    EXPECT_EQ(items(), (std::vector<std::string>{"* X:\\C", "- X:\\A\\B", "- X:\\A"}));
    EXPECT_EQ(spin_value(), "DEFAULT");
    key(window, "Return");
    finish();
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line("C", "DEFAULT")}));
    EXPECT_FALSE(test::file_exists(results_file()));
}

TEST_F(SeveralMatches, TwoSelectedInTreeViewOpenEachOnce) {
    // Ctrl keeps the first row selected, so rows 0 and 2 are chosen.
    click_row(window, 2, 1, "ctrl");
    // Two steps up from DEFAULT reach TREE.
    spin_up(window);
    spin_up(window);
    click_control(window, 1);
    finish();
    // The lower one is asked twice; the second time its view is open already.
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line("C", "TREE"), open_line("A", "TREE")}));
}

TEST_F(SeveralMatches, TheViewWrapsAroundInBothDirections) {
    // A plain click moves the selection from the first row to A\B.
    click_row(window, 1);
    focus(window);
    const Rect spin = control(104);
    click(window, spin.x + 5, spin.y + spin.h / 2);  // the field takes the focus
    // Down from the first value wraps to the last, up from the last to the first.
    xdo({"key", "--delay", "50", "Down", "Up", "Down", "Down"});  // DETAILS DEFAULT DETAILS TREE
    // Return confirms the dialog although the focus is in the view field and not in the list.
    key(window, "Return");
    finish();
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line("A/B", "TREE")}));
}

TEST_F(SeveralMatches, ADoubleClickActsAsOk) {
    // The third argument is the number of clicks. The first of the two already selects the row
    // alone, so C is not opened with it.
    click_row(window, 1, 2);
    finish();
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line("A/B", "DEFAULT")}));
    EXPECT_FALSE(test::file_exists(results_file()));
}

TEST_F(SeveralMatches, CancelOpensNothingAndKeepsThePosition) {
    const Position closed = move(window, 320, 200);
    click_control(window, 2);
    finish();
    EXPECT_TRUE(opened().empty());
    // Cancel discards the choice but not the position, which is stored as it is after OK.
    EXPECT_EQ(profile_position("ListBox"), closed);
    EXPECT_FALSE(test::file_exists(results_file()));
}

TEST_F(SeveralMatches, OkWithNothingSelectedOpensNothingAndKeepsThePosition) {
    const Position closed = move(window, 330, 210);
    // Row 0 is selected from the start, so Ctrl+click takes it away and leaves nothing selected.
    click_row(window, 0, 1, "ctrl");
    click_control(window, 1);
    finish();
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(profile_position("ListBox"), closed);
}

TEST_F(SeveralMatches, ALastSelectedFolderThatIsGoneGetsNoSecondCall) {
    // Removed only after the dialog has read the results, so the row is still listed and can be
    // chosen. C stays selected from the start and opens as usual.
    fs::remove_all(tmp.path() + "/A");
    click_row(window, 2, 1, "ctrl");
    key(window, "Return");
    finish();
    EXPECT_EQ(opened(), std::vector<std::string>{open_line("C", "DEFAULT")});
}

}  // namespace

namespace {

// The three results again, once for every way of choosing among them.
class Choosing : public FrontEnd {
public:
    // Assigning run replaces the previous program, so that one must have been waited for before
    // the next call.
    void open_list() {
        child_answers(1, "X:\\C\nX:\\A\\B\nX:\\A\n");
        run = start();
        search("proj");
        window = selection_dialog();
    }
    // Takes the names by value because the xdotool command and its options are put in front of
    // them.
    void keys(std::vector<std::string> names) {
        // The keys go to whichever window has the focus, so the dialog must have it first.
        focus(window);
        // All keys go out in one call, 60 milliseconds apart.
        names.insert(names.begin(), {"key", "--delay", "60"});
        xdo(names);
    }

    std::unique_ptr<pmtest::Child> run;
    std::string window;
};

// A person choosing in the list with the keyboard or the mouse, then confirming.
struct Choice {
    const char* name;
    // Gets the fixture as an argument, since it captures nothing, and must end by closing the
    // dialog; otherwise the wait for the program would not succeed.
    std::function<void(Choosing&)> act;
    std::vector<std::string> opens;  // relative directories, each opened in the default view
};

TEST_F(Choosing, TheListFollowsTheKeyboardAndTheMouseAsOnTheDesktop) {
    tmp.mkdir("A/B");
    tmp.mkdir("C");
    // The items: X:\C, X:\A\B, X:\A; the first one selected, the cursor on it.
    const Choice choices[] = {
        {"Down selects the next item alone",
         [](Choosing& t) {
             t.keys({"Down", "Return"});
         },
         {"A/B"}},
        {"Shift+Down extends",
         [](Choosing& t) {
             t.keys({"shift+Down", "Return"});
         },
         {"C", "A/B"}},
        {"Ctrl+Down moves the cursor alone, Ctrl+Space adds",
         [](Choosing& t) {
             // The cursor goes from row 0 to row 2 while the selection stays on C; Ctrl+Space then
             // adds A.
             t.keys({"ctrl+Down", "ctrl+Down", "ctrl+space", "Return"});
         },
         {"C", "A"}},
        {"Ctrl+Down beyond the end selects nothing more",
         [](Choosing& t) {
             // The cursor stops at the last row after two steps, and the further ones neither wrap
             // around nor select.
             t.keys({"ctrl+Down", "ctrl+Down", "ctrl+Down", "ctrl+Down", "Return"});
         },
         {"C"}},
        {"Space takes the item at the cursor away",
         [](Choosing& t) {
             // Down leaves A\B as the only selected item, and Space takes it away, so Return
             // confirms an empty selection.
             t.keys({"Down", "space", "Return"});
         },
         {}},
        {"End and Shift+Up",
         [](Choosing& t) {
             // End selects A alone, and Shift+Up extends upwards to A\B. The folders open in list
             // order, not in the order they were selected. The Enter key of the number pad counts
             // as Return.
             t.keys({"End", "shift+Up", "KP_Enter"});
         },
         {"A/B", "A"}},
        {"Page Down goes to the last item",
         [](Choosing& t) {
             t.keys({"Next", "Return"});
         },
         {"A"}},
        {"Escape opens nothing",
         [](Choosing& t) {
             t.keys({"ctrl+Down", "ctrl+space", "Escape"});
         },
         {}},
        {"a click selects one item",
         [](Choosing& t) {
             t.click_row(t.window, 2);
             t.keys({"Return"});
         },
         {"A"}},
        {"Ctrl+click adds an item",
         [](Choosing& t) {
             t.click_row(t.window, 1, 1, "ctrl");
             t.keys({"Return"});
         },
         {"C", "A/B"}},
        {"Shift+click extends from the item clicked before",
         [](Choosing& t) {
             t.click_row(t.window, 1);
             // The range starts at row 1, where the plain click before it set the anchor.
             t.click_row(t.window, 2, 1, "shift");
             t.keys({"Return"});
         },
         {"A/B", "A"}},
        {"the keyboard goes on from the item clicked",
         [](Choosing& t) {
             // After the click C and A\B are selected, with anchor and cursor on row 1. Shift+Down
             // then selects from that row to row 2, and C, outside the range, drops out.
             t.click_row(t.window, 1, 1, "ctrl");
             t.keys({"shift+Down", "Return"});
         },
         {"A/B", "A"}},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        open_list();
        choice.act(*this);
        // The next pass starts a new program, so this one has to be finished first; an ASSERT here
        // ends the whole loop.
        ASSERT_EQ(run->wait(), 0);
        std::vector<std::string> expected;
        for (const auto& relative : choice.opens)
            expected.push_back(open_line(relative, "DEFAULT"));
        // Compares the order as well as the folders.
        EXPECT_EQ(opened(), expected);
    }
}

TEST_F(Choosing, UnderAWindowManagerTheDialogsWearTheirTitlesAndTakeTheKeys) {
    tmp.mkdir("A/B");
    tmp.mkdir("C");
    child_answers(1, "X:\\C\nX:\\A\\B\nX:\\A\n");
    run = start();
    // Started after the search dialog is up, the manager adopts it; the selection dialog
    // it is then given as a new window.
    const std::string input = search_dialog();
    // Without openbox there is nothing to check, and the test ends here as skipped.
    if (!start_window_manager()) GTEST_SKIP() << "openbox is not installed";
    std::optional<int> bar;
    // The manager frames the window some time after it starts, so the condition is polled, and
    // each try stores its result in bar. If it never succeeds bar stays empty, and value_or(0)
    // turns that into a failed check below.
    EXPECT_TRUE(wait_until([&] { return (bar = title_bar(input)).has_value(); }))
        << "the search dialog was not framed";
    EXPECT_GT(bar.value_or(0), 0) << "no title bar";
    // Framing must not change which window is found by the title: it has to be the dialog itself
    // and not the manager's frame.
    EXPECT_EQ(wait_for_window(screen->display(), "VRZ-Eingabe"), input);
    type(input, "proj");
    key(input, "Return");
    window = selection_dialog();
    EXPECT_TRUE(wait_until([&] { return (bar = title_bar(window)).has_value(); }))
        << "the selection dialog was not framed";
    EXPECT_GT(bar.value_or(0), 0) << "no title bar";
    // Down selects A\B alone and Shift+Down adds A, which shows that keys still reach the list
    // under the manager.
    keys({"Down", "shift+Down", "Return"});
    ASSERT_EQ(run->wait(), 0);
    EXPECT_EQ(opened(),
              (std::vector<std::string>{open_line("A/B", "DEFAULT"), open_line("A", "DEFAULT")}));
}

}  // namespace
