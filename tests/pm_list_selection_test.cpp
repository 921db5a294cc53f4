// The list box's selection rules: keys and clicks in single, multiple and extended
// selection lists, from a list of five items with the first one selected.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pmwin/list_selection.h"

namespace {

constexpr int items = 5;
constexpr int page = 3;

// Applies steps such as "Down", "S-Down" (Shift), "C-Space" (Ctrl), "CS-End" or
// "C-Click2" (a click on item 2), "Drag4", separated by blanks.
void apply(ListSelection& list, const std::string& steps) {
    std::istringstream in(steps);
    for (std::string step; in >> step;) {
        KeyState keys;
        const auto dash = step.find('-');
        if (dash != std::string::npos) {
            keys.shift = step.substr(0, dash).find('S') != std::string::npos;
            keys.ctrl = step.substr(0, dash).find('C') != std::string::npos;
            step = step.substr(dash + 1);
        }
        if (step.rfind("Click", 0) == 0)
            list.click(std::stoi(step.substr(5)), keys);
        else if (step.rfind("Drag", 0) == 0)
            list.drag(std::stoi(step.substr(4)));
        else if (step == "Space")
            list.space(keys);
        else if (step == "Up")
            list.move(CursorMove::up, keys, page);
        else if (step == "Down")
            list.move(CursorMove::down, keys, page);
        else if (step == "PgUp")
            list.move(CursorMove::page_up, keys, page);
        else if (step == "PgDn")
            list.move(CursorMove::page_down, keys, page);
        else if (step == "Home")
            list.move(CursorMove::home, keys, page);
        else if (step == "End")
            list.move(CursorMove::end, keys, page);
        else
            FAIL() << "unknown step " << step;
    }
}

// "*" for a selected item, "-" for one that is not.
std::string marks(const ListSelection& list) {
    std::string s;
    for (int i = 0; i < list.size(); ++i) s += list.selected(i) ? '*' : '-';
    return s;
}

struct Case {
    SelectionMode mode;
    const char* steps;
    const char* selected;
    int cursor;
};

TEST(ListSelection, KeysAndClicksChangeTheSelectionAsEachKindOfListDoes) {
    using enum SelectionMode;
    const Case cases[] = {
        // Extended: an arrow selects the item it moves to, alone.
        {extended, "", "*----", 0},
        {extended, "Down", "-*---", 1},
        {extended, "Down Down Up", "-*---", 1},
        {extended, "Up", "*----", 0},
        {extended, "End Down", "----*", 4},
        {extended, "PgDn", "---*-", 3},
        {extended, "End PgUp", "-*---", 1},
        {extended, "End Home", "*----", 0},
        // Shift extends from the anchor, in either direction.
        {extended, "S-Down", "**---", 1},
        {extended, "S-Down S-Down S-Up", "**---", 1},
        {extended, "Down Down S-Up S-Up", "***--", 0},
        {extended, "Down Down S-Home", "***--", 0},
        {extended, "S-End", "*****", 4},
        // Ctrl moves the cursor alone; Space and Ctrl+Space toggle there.
        {extended, "C-Down C-Down", "*----", 2},
        {extended, "C-Down C-Down C-Space", "*-*--", 2},
        {extended, "C-Down C-Down Space", "*-*--", 2},
        {extended, "C-Space", "-----", 0},
        {extended, "C-Space C-Space", "*----", 0},
        // A toggled item is the new anchor; Shift+Ctrl extends and keeps the rest.
        {extended, "C-Down C-Down C-Space C-Down CS-Down", "*-***", 4},
        {extended, "C-End C-Space C-Up C-Up S-Space", "--***", 2},
        // The mouse: a click selects alone, Ctrl+click toggles, Shift+click extends.
        {extended, "Click3", "---*-", 3},
        {extended, "C-Click3", "*--*-", 3},
        {extended, "C-Click0", "-----", 0},
        {extended, "S-Click2", "***--", 2},
        {extended, "Click3 S-Click1", "-***-", 1},
        {extended, "C-Click3 CS-Click4", "*--**", 4},
        {extended, "Click1 Drag3", "-***-", 3},
        {extended, "Click3 Drag1 Drag2", "--**-", 2},
        {extended, "Click9", "*----", 0},
        // Multiple: the cursor moves alone, Space and a click toggle.
        {multiple, "Down Down", "*----", 2},
        {multiple, "S-Down S-Down", "*----", 2},
        {multiple, "Down Down Space", "*-*--", 2},
        {multiple, "Space", "-----", 0},
        {multiple, "Click3 Click1", "**-*-", 1},
        {multiple, "Click0", "-----", 0},
        // Single: whatever moves the cursor selects the item alone.
        {single, "Down", "-*---", 1},
        {single, "C-Down S-Down", "--*--", 2},
        {single, "C-Click3", "---*-", 3},
        {single, "Space", "*----", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        ListSelection list(c.mode);
        for (int i = 0; i < items; ++i) list.insert(i);
        list.set(0, true);
        apply(list, c.steps);
        EXPECT_EQ(marks(list), c.selected);
        EXPECT_EQ(list.cursor(), c.cursor);
    }
}

TEST(ListSelection, TheProgramSelectsAndTheCursorFollows) {
    ListSelection extended(SelectionMode::extended);
    for (int i = 0; i < items; ++i) extended.insert(i);
    EXPECT_EQ(marks(extended), "-----");
    EXPECT_EQ(extended.cursor(), 0);
    EXPECT_TRUE(extended.set(1, true));
    EXPECT_TRUE(extended.set(3, true));
    EXPECT_EQ(marks(extended), "-*-*-") << "an extended list keeps what was selected";
    EXPECT_EQ(extended.cursor(), 3);
    apply(extended, "S-Down");
    EXPECT_EQ(marks(extended), "---**") << "the anchor is the item selected last";
    EXPECT_TRUE(extended.set(4, false));
    EXPECT_FALSE(extended.set(5, true));
    EXPECT_FALSE(extended.set(-2, true));
    EXPECT_EQ(marks(extended), "---*-");
    extended.clear();
    EXPECT_EQ(marks(extended), "-----");

    ListSelection single(SelectionMode::single);
    for (int i = 0; i < items; ++i) single.insert(i);
    single.set(1, true);
    single.set(3, true);
    EXPECT_EQ(marks(single), "---*-");
}

TEST(ListSelection, InsertingKeepsCursorAndSelectionOnTheirItems) {
    ListSelection list(SelectionMode::extended);
    for (int i = 0; i < 3; ++i) list.insert(i);
    list.set(1, true);
    list.insert(0);
    EXPECT_EQ(marks(list), "--*-");
    EXPECT_EQ(list.cursor(), 2);
    apply(list, "S-Down");
    EXPECT_EQ(marks(list), "--**");
}

TEST(ListSelection, AnEmptyListIgnoresKeysAndClicks) {
    for (auto mode : {SelectionMode::single, SelectionMode::multiple, SelectionMode::extended}) {
        ListSelection list(mode);
        apply(list, "Down S-Up C-Space Space End PgDn Click0 S-Click1 Drag0");
        EXPECT_EQ(list.size(), 0);
        EXPECT_EQ(list.cursor(), -1);
    }
}

}  // namespace
