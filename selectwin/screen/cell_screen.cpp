// CellScreen: the console operations on an array of cells.
#include "selectwin/screen/cell_screen.h"

#include <algorithm>
#include <utility>

// Keeps a grid of cells in one row-by-row vector and applies text output, scrolling and rectangle
// copies to it. Drawing works through the window and the cursor inside it, while saving and
// restoring take screen coordinates. Cell access does no range check, so the window and cursor
// setters refuse positions outside, and the rectangle copies test each cell. Each change to a cell
// flags its line, and the flags stay set until clear_changes.
CellScreen::CellScreen(int columns, int lines)
    : columns_(std::max(columns, 1)), lines_(std::max(lines, 1)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(lines_)),
      changed_(static_cast<std::size_t>(lines_), 1), window_right_(columns_),
      window_bottom_(lines_) {}

void CellScreen::resize(int columns, int lines) {
    columns = std::max(columns, 1);
    lines = std::max(lines, 1);
    // A new width moves every row's start in the vector, so the overlap is copied cell by cell
    // into a fresh one. columns_ and lines_ must keep the old size until then, because cell()
    // computes its index from columns_.
    std::vector<Cell> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(lines));
    for (int y = 1; y <= std::min(lines, lines_); ++y)
        for (int x = 1; x <= std::min(columns, columns_); ++x)
            cells[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(x - 1)] = cell(x, y);
    columns_ = columns;
    lines_ = lines;
    cells_ = std::move(cells);
    changed_.assign(static_cast<std::size_t>(lines_), 1);
    // The old window might reach past the new edges, so it is reset together with the cursor. The
    // current attribute stays.
    window_left_ = 1;
    window_top_ = 1;
    window_right_ = columns_;
    window_bottom_ = lines_;
    column_ = 1;
    line_ = 1;
}

bool CellScreen::on_screen(int column, int line) const {
    return column >= 1 && column <= columns_ && line >= 1 && line <= lines_;
}

Cell& CellScreen::at(int column, int line) {
    return cells_[static_cast<std::size_t>(line - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

const Cell& CellScreen::cell(int column, int line) const {
    return cells_[static_cast<std::size_t>(line - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

std::span<const Cell> CellScreen::row(int line) const {
    return {&cell(1, line), static_cast<std::size_t>(columns_)};
}

Console::Position CellScreen::query() const {
    return {window_right_, window_bottom_, column_, line_};
}

void CellScreen::set_window(int left, int top, int right, int bottom) {
    // Two corners on the screen in the right order put the whole rectangle on it, which the
    // unchecked loops over the window rely on.
    if (!on_screen(left, top) || !on_screen(right, bottom) || right < left || bottom < top) return;
    window_left_ = left;
    window_top_ = top;
    window_right_ = right;
    window_bottom_ = bottom;
    column_ = 1;
    line_ = 1;
}

void CellScreen::move_cursor(int column, int line) {
    if (column < 1 || line < 1 || column > window_right_ - window_left_ + 1 ||
        line > window_bottom_ - window_top_ + 1)
        return;
    column_ = column;
    line_ = line;
}

void CellScreen::set_foreground(int colour) {
    attribute_ = static_cast<unsigned char>((attribute_ & 0x70) | (colour & 0x8F));
}

void CellScreen::set_background(int colour) {
    // Bit 7 belongs to the foreground setter, so the mask drops it here: on attribute 0x07,
    // colours 1 and 9 both give 0x17.
    attribute_ = static_cast<unsigned char>((attribute_ & 0x8F) | ((colour << 4) & 0x7F));
}

void CellScreen::write_text(std::string_view bytes) {
    // One number serves the whole call, across wraps and line feeds.
    const std::uint32_t run = next_run_++;
    const int width = window_right_ - window_left_ + 1;
    for (char c : bytes) {
        switch (c) {
        case '\r':
            column_ = 1;
            break;
        case '\n':
            // The column stays as it is; only CR returns it to 1.
            line_feed();
            break;
        case '\b':
            if (column_ > 1) --column_;
            break;
        case '\a':
            ++bells_;
            break;
        default: {
            const int line = cursor_line();
            at(cursor_column(), line) = {static_cast<unsigned char>(c), attribute_, run};
            mark(line);
            // The wrap comes at once, not with the next byte: in a window 80 wide, the 80th byte
            // makes column_ 81, which becomes 1 on the next line. A byte in the bottom right cell
            // therefore scrolls the window.
            if (++column_ > width) {
                column_ = 1;
                line_feed();
            }
        }
        }
    }
}

void CellScreen::line_feed() {
    if (line_ < window_bottom_ - window_top_ + 1)
        ++line_;
    else
        scroll_up();
}

void CellScreen::blank_line(int line) {
    for (int x = window_left_; x <= window_right_; ++x) at(x, line) = {' ', attribute_, 0};
    mark(line);
}

void CellScreen::scroll_up() {
    // Going from the top down, each line is read before it is overwritten. In a window one line
    // high nothing is copied and the line is just blanked.
    for (int y = window_top_; y < window_bottom_; ++y) {
        std::copy(&at(window_left_, y + 1), &at(window_right_, y + 1) + 1, &at(window_left_, y));
        mark(y);
    }
    blank_line(window_bottom_);
}

void CellScreen::clear() {
    for (int y = window_top_; y <= window_bottom_; ++y) blank_line(y);
    column_ = 1;
    line_ = 1;
}

void CellScreen::insert_line() {
    const int from = cursor_line();
    // Going from the bottom up, for the same reason: the other order would repeat the cursor's
    // line all the way down.
    for (int y = window_bottom_; y > from; --y) {
        std::copy(&at(window_left_, y - 1), &at(window_right_, y - 1) + 1, &at(window_left_, y));
        mark(y);
    }
    blank_line(from);
}

void CellScreen::save_cells(int left, int top, int right, int bottom, unsigned char* buffer) const {
    // Cells off the screen (a frame larger than the screen) are kept as blanks, so that
    // the buffer's layout stays that of the whole rectangle.
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (on_screen(x, y)) {
                *buffer++ = cell(x, y).byte;
                *buffer++ = cell(x, y).attribute;
            } else {
                *buffer++ = ' ';
                *buffer++ = 0x07;
            }
        }
    }
}

void CellScreen::restore_cells(int left, int top, int right, int bottom,
                               const unsigned char* buffer) {
    for (int y = top; y <= bottom; ++y) {
        // The buffer holds no run numbers, so each restored row counts as one new write.
        const std::uint32_t run = next_run_++;
        // The buffer advances in the loop header, so cells skipped as off the screen still use up
        // their two bytes.
        for (int x = left; x <= right; ++x, buffer += 2) {
            if (!on_screen(x, y)) continue;
            at(x, y) = {buffer[0], buffer[1], run};
            mark(y);
        }
    }
}

int CellScreen::take_bells() {
    int bells = bells_;
    bells_ = 0;
    return bells;
}

void CellScreen::clear_changes() { std::fill(changed_.begin(), changed_.end(), 0); }
