// The selection and cursor rules of the three kinds of list box.
#include "pmwin/list_selection.h"

#include <algorithm>

// Keeps one flag per item plus a cursor and an anchor, and changes them by the rules of the list's
// mode. The key and mouse methods return early on an empty list or an index outside it, so the
// private helpers can index without checks. select_only and toggle put the anchor on their item,
// while select_range leaves it, so successive Shift ranges start from the same place.
bool ListSelection::selected(int index) const {
    return index >= 0 && index < size() && selected_[static_cast<std::size_t>(index)];
}

void ListSelection::insert(int index) {
    index = std::clamp(index, 0, size());
    selected_.insert(selected_.begin() + index, false);
    // The cursor and the anchor stay on the items they stood on.
    if (cursor_ < 0)
        cursor_ = anchor_ = 0;
    else {
        // With the cursor on 2, an insert at 2 moves it to 3; an insert at 3 leaves it.
        if (index <= cursor_ && size() > 1) ++cursor_;
        if (index <= anchor_ && size() > 1) ++anchor_;
    }
}

bool ListSelection::set(int index, bool select) {
    if (index < 0 || index >= size()) return false;
    // Deselecting leaves the cursor and anchor alone, so a later Shift range still starts from the
    // old anchor.
    if (!select) {
        selected_[static_cast<std::size_t>(index)] = false;
        return true;
    }
    if (mode_ == SelectionMode::single) std::fill(selected_.begin(), selected_.end(), false);
    selected_[static_cast<std::size_t>(index)] = true;
    cursor_ = anchor_ = index;
    return true;
}

void ListSelection::clear() { std::fill(selected_.begin(), selected_.end(), false); }

void ListSelection::move(CursorMove move, KeyState keys, int page) {
    if (size() == 0) return;
    page = std::max(page, 1);
    int target = cursor_;
    switch (move) {
    case CursorMove::up:
        target = cursor_ - 1;
        break;
    case CursorMove::down:
        target = cursor_ + 1;
        break;
    case CursorMove::page_up:
        target = cursor_ - page;
        break;
    case CursorMove::page_down:
        target = cursor_ + page;
        break;
    case CursorMove::home:
        target = 0;
        break;
    case CursorMove::end:
        target = size() - 1;
        break;
    }
    // Overshooting stops at the ends: from item 2 of 5, a page of 10 down lands on 4.
    cursor_ = std::clamp(target, 0, size() - 1);
    switch (mode_) {
    case SelectionMode::single:
        select_only(cursor_);
        break;
    case SelectionMode::multiple:
        break;  // the cursor moves alone; Space selects
    case SelectionMode::extended:
        // Ctrl without Shift moves only the cursor. With the anchor on 2, Shift+Down twice selects
        // 2 to 4, and Shift+Up then shrinks that to 2 to 3.
        if (keys.shift)
            select_range(anchor_, cursor_, keys.ctrl);
        else if (!keys.ctrl)
            select_only(cursor_);
        break;
    }
}

void ListSelection::space(KeyState keys) {
    if (size() == 0) return;
    switch (mode_) {
    case SelectionMode::single:
        select_only(cursor_);
        break;
    case SelectionMode::multiple:
        toggle(cursor_);
        break;
    case SelectionMode::extended:
        if (keys.shift)
            select_range(anchor_, cursor_, keys.ctrl);
        else
            toggle(cursor_);
        break;
    }
}

void ListSelection::click(int index, KeyState keys) {
    if (index < 0 || index >= size()) return;
    cursor_ = index;
    switch (mode_) {
    case SelectionMode::single:
        select_only(index);
        break;
    case SelectionMode::multiple:
        toggle(index);
        break;
    case SelectionMode::extended:
        if (keys.shift)
            select_range(anchor_, index, keys.ctrl);
        else if (keys.ctrl)
            toggle(index);
        else
            select_only(index);
        break;
    }
}

void ListSelection::drag(int index) {
    // Staying on the cursor's item changes nothing, so repeated drag calls there do not redo the
    // selection.
    if (index < 0 || index >= size() || index == cursor_) return;
    cursor_ = index;
    // In a multiple list a drag moves only the cursor; toggling here would flip each item passed
    // over.
    if (mode_ == SelectionMode::extended)
        select_range(anchor_, index, false);
    else if (mode_ == SelectionMode::single)
        select_only(index);
}

void ListSelection::select_only(int index) {
    std::fill(selected_.begin(), selected_.end(), false);
    selected_[static_cast<std::size_t>(index)] = true;
    anchor_ = index;
}

void ListSelection::select_range(int from, int to, bool keep_others) {
    // Without an anchor the range is the single item `to`. The loop below takes the ends in either
    // order, so ranges can run upwards.
    if (from < 0) from = to;
    if (!keep_others) std::fill(selected_.begin(), selected_.end(), false);
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        selected_[static_cast<std::size_t>(i)] = true;
}

void ListSelection::toggle(int index) {
    selected_[static_cast<std::size_t>(index)] = !selected_[static_cast<std::size_t>(index)];
    anchor_ = index;
}
