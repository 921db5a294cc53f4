// Which items of a list box are selected and where its cursor stands, and how keys and
// mouse clicks change that in each of the three kinds of list box. Kept apart from the
// widget that draws it, so that the rules can be checked without a display.
#pragma once
#include <cstddef>
#include <vector>

enum class SelectionMode {
    single,    // one item at a time (no selection style)
    multiple,  // LS_MULTIPLESEL alone: every item toggles on its own
    extended,  // LS_EXTENDEDSEL: a click or an arrow selects one item; Shift extends,
               // Ctrl adds to or takes from the selection
};

// The cursor keys of a list box.
enum class CursorMove { up, down, page_up, page_down, home, end };

struct KeyState {
    bool shift = false;
    bool ctrl = false;
};

class ListSelection {
public:
    explicit ListSelection(SelectionMode mode) : mode_(mode) {}

    SelectionMode mode() const { return mode_; }
    int size() const { return static_cast<int>(selected_.size()); }
    bool selected(int index) const;
    // The item the cursor stands on; -1 while the list is empty.
    int cursor() const { return cursor_; }

    // A new item, not selected, at the index (0 .. size()).
    void insert(int index);

    // What the program asks for: an item selected or not. Selecting an item puts the
    // cursor and the anchor on it; in a single-selection list it replaces the selection.
    // False for an index outside the list.
    bool set(int index, bool select);
    void clear();

    // A cursor key; `page` is the number of rows a page key moves.
    void move(CursorMove move, KeyState keys, int page);
    // The space bar (Ctrl+Space alike): toggles the item at the cursor; Shift+Space in
    // an extended list selects from the anchor to the cursor instead.
    void space(KeyState keys);
    // A press of the first mouse button on an item.
    void click(int index, KeyState keys);
    // The pointer dragged onto an item with the button held, after a click without Ctrl:
    // an extended list selects from the anchor to that item.
    void drag(int index);

private:
    void select_only(int index);
    void select_range(int from, int to, bool keep_others);
    void toggle(int index);

    SelectionMode mode_;
    std::vector<bool> selected_;
    int cursor_ = -1;
    int anchor_ = -1;
};
