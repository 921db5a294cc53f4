// Keys and the wheel as on the desktop: Enter presses the focused push button, and the
// list scrolls by whole rows (End, Page Up, Page Down, the mouse wheel).
#include <gtest/gtest.h>

#include <cstdio>

#include "pm_front_end.h"

namespace {

using namespace pmtest;

// Real key presses and wheel clicks go to the running program through xdo, and the tests judge it
// by its exit code, by what it opened and by the lines it traced. The first test walks the focus
// through both dialogs with Tab and presses Return on each kind of control. The others share
// LongList, which opens a selection dialog with a long list before each test and closes it with
// Escape afterwards. They send input, wait until the trace has grown by one line per key or notch,
// and only then read the newest view from it.
TEST_F(FrontEnd, EnterPressesThePushButtonThatHasTheFocus) {
    tmp.mkdir("A");
    tmp.mkdir("B");
    // Search dialog: entry field, OK, Cancel.
    child_answers(1, "X:\\A\nX:\\B\n");
    auto cancelled = start();
    std::string window = search_dialog();
    type(window, "proj");
    xdo({"key", "--delay", "60", "Tab", "Tab", "Return"});
    ASSERT_EQ(cancelled->wait(), 0);
    EXPECT_FALSE(child_args().has_value()) << "Cancel had the focus";

    // Selection dialog: list, OK, Cancel, spin button.
    auto listed = start();
    search("proj");
    window = selection_dialog();
    focus(window);
    // Down moves within the list, then the two Tabs pass OK and stop on Cancel.
    xdo({"key", "--delay", "60", "Down", "Tab", "Tab", "Return"});
    ASSERT_EQ(listed->wait(), 0);
    EXPECT_TRUE(opened().empty()) << "Cancel had the focus";
    EXPECT_TRUE(dismissed_at(2).has_value());

    // On OK, Enter is OK; on the spin button, Enter is the default button's.
    const std::pair<std::vector<std::string>, std::string> ways[] = {
        {{"Down", "Tab", "Return"}, "A/B"},
        {{"Down", "Tab", "Tab", "Tab", "Return"}, "A/B"},
    };
    // One Tab from the list reaches OK and three reach the spin button. Both ways must open
    // exactly one directory, the nested A/B on the second line of the answer.
    for (const auto& [keys, opens] : ways) {
        child_answers(1, "X:\\A\nX:\\A\\B\n");
        tmp.mkdir("A/B");
        auto run = start();
        search("proj");
        window = selection_dialog();
        focus(window);
        std::vector<std::string> args = {"key", "--delay", "60"};
        args.insert(args.end(), keys.begin(), keys.end());
        xdo(args);
        ASSERT_EQ(run->wait(), 0);
        EXPECT_EQ(opened(), std::vector<std::string>{open_line(opens, "DEFAULT")});
    }
}

// The list's view as the layer traced it last.
struct View {
    // These values remain when no view line was traced. A row height of 0 then fails
    // expect_whole_rows.
    int top = -1, rows = 0, count = 0, cursor = -1, offset = -1, height = 0, row = 0;
};

class LongList : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        std::string results;
        for (int i = 0; i < item_count; ++i) results += "X:\\D" + std::to_string(i) + "\n";
        // The answer has to be in place before the program starts and searches. It lists D0 to
        // D39.
        child_answers(1, results);
        run = start();
        search("d");
        window = selection_dialog();
        focus(window);
    }
    void TearDown() override {
        // Escape ends the program, and the exit code must still be 0. A program that hangs is
        // killed by wait(), which then returns -1.
        key(window, "Escape");
        EXPECT_EQ(run->wait(), 0);
    }
    View view() {
        View v;
        // Lines of other kinds fail at the literal text and change nothing, so after the loop the
        // last matching line has set the values.
        for (const auto& line : trace())
            std::sscanf(line.c_str(),
                        "list 103 view top %d rows %d of %d cursor %d offset %d height %d row %d",
                        &v.top, &v.rows, &v.count, &v.cursor, &v.offset, &v.height, &v.row);
        return v;
    }
    // Keys, then the view once the layer has traced all of them.
    View after(const std::vector<std::string>& keys) {
        // Counted before the keys are sent, since lines traced during xdo would otherwise be
        // missed and the wait would run out.
        const auto before = trace().size();
        std::vector<std::string> args = {"key", "--delay", "60"};
        args.insert(args.end(), keys.begin(), keys.end());
        xdo(args);
        EXPECT_TRUE(wait_until([&] { return trace().size() >= before + keys.size(); }));
        return view();
    }
    // Every row shown is whole, and the view is within the list.
    void expect_whole_rows(const View& v) {
        EXPECT_GT(v.row, 0);
        // With rows 16 high and row 3 on top, the offset must be 48.
        EXPECT_EQ(v.offset, v.top * v.row) << "the top row is cut";
        EXPECT_EQ(v.height, v.rows * v.row) << "the bottom row is cut";
        EXPECT_LE(v.top + v.rows, v.count);
    }

    static constexpr int item_count = 40;
    std::unique_ptr<pmtest::Child> run;
    std::string window;
};

TEST_F(LongList, EndShowsTheLastItemOnTheLastRow) {
    const View v = after({"End"});
    expect_whole_rows(v);
    EXPECT_EQ(v.count, item_count);
    EXPECT_EQ(v.cursor, item_count - 1);
    // With 12 rows in view, the top row would be 28 and the bottom one 39.
    EXPECT_EQ(v.top + v.rows - 1, item_count - 1);
    const View home = after({"Home"});
    EXPECT_EQ(home.top, 0);
    EXPECT_EQ(home.cursor, 0);
}

TEST_F(LongList, PageDownAndPageUpTurnWholePages) {
    const View first = after({"Next"});
    expect_whole_rows(first);
    ASSERT_GT(first.rows, 1);
    ASSERT_LT(2 * first.rows, item_count) << "the list should be longer than two pages";
    EXPECT_EQ(first.top, first.rows);
    EXPECT_EQ(first.cursor, first.rows);
    const View second = after({"Next"});
    expect_whole_rows(second);
    // A full page can start here only if three pages fit into the 40 items, so with at most 13
    // rows in view.
    EXPECT_EQ(second.top, 2 * first.rows);
    EXPECT_EQ(second.cursor, 2 * first.rows);
    const View back = after({"Prior"});
    expect_whole_rows(back);
    EXPECT_EQ(back.top, first.rows);
    EXPECT_EQ(back.cursor, first.rows);
    // Next has nowhere to go after End, so the cursor stays on item 39 and the view on the last
    // page.
    const View end = after({"End", "Next"});
    EXPECT_EQ(end.cursor, item_count - 1);
    EXPECT_EQ(end.top + end.rows, item_count);
    // Seven pages lead from item 39 back to the first when a page has at least 6 rows, as 7 * 6 is
    // 42. Presses left over must not move the view above the top.
    const View start = after({"Prior", "Prior", "Prior", "Prior", "Prior", "Prior", "Prior"});
    expect_whole_rows(start);
    EXPECT_EQ(start.top, 0);
    EXPECT_EQ(start.cursor, 0);
}

TEST_F(LongList, TheWheelMovesThreeRows) {
    const Rect list = control(103);
    // X sends wheel clicks to the window under the pointer, so it is put in the middle of the list
    // first.
    xdo({"mousemove", "--window", window, std::to_string(list.x + list.w / 2),
         std::to_string(list.y + list.h / 2)});
    // X reports the wheel as buttons, 4 for up and 5 for down. The wait needs a trace line for
    // every notch, including those that come after the view has reached the end.
    auto wheel = [&](const char* button, int notches) {
        const auto before = trace().size();
        xdo({"click", "--repeat", std::to_string(notches), "--delay", "60", button});
        EXPECT_TRUE(wait_until([&] { return trace().size() >= before + notches; }));
        return view();
    };
    const View down = wheel("5", 2);
    expect_whole_rows(down);
    // Two notches of three rows make 6, and one notch back leaves 3.
    EXPECT_EQ(down.top, 6);
    EXPECT_EQ(down.cursor, 0) << "the wheel moves the view, not the cursor";
    const View up = wheel("4", 1);
    EXPECT_EQ(up.top, 3);
    // Twenty notches ask for 60 more rows, well past the 40 items, so the view has to stop at the
    // end.
    const View far = wheel("5", 20);
    expect_whole_rows(far);
    EXPECT_EQ(far.top + far.rows, item_count) << "no further than the last item on the last row";
}

}  // namespace
