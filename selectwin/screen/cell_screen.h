// CellScreen: a screen of character cells with a text window, a cursor and a current
// attribute, behaving as the console operations require. Both console backends keep
// their screen in one; the terminal backend then shows it.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "selectwin/screen/console.h"

struct Cell {
    unsigned char byte = ' ';
    unsigned char attribute = 0x07;
    // The write that put the byte here (0 for blanks from clearing and scrolling). A
    // terminal shows a UTF-8 sequence as one character only inside one write, so a path
    // cut at the window's edge never joins the frame next to it.
    std::uint32_t run = 0;
};

class CellScreen {
public:
    CellScreen(int columns, int lines);

    // A new size (at least 1 x 1): cells in both sizes keep their place, new ones are
    // blank; the window becomes the whole screen, the cursor its top-left cell, and every
    // line counts as changed.
    void resize(int columns, int lines);

    int columns() const { return columns_; }
    int lines() const { return lines_; }
    // Screen coordinates, from 1.
    const Cell& cell(int column, int line) const;
    std::span<const Cell> row(int line) const;

    Console::Position query() const;
    void set_window(int left, int top, int right, int bottom);
    void move_cursor(int column, int line);
    void set_foreground(int colour);
    void set_background(int colour);
    void write_text(std::string_view bytes);
    void clear();
    void insert_line();
    void save_cells(int left, int top, int right, int bottom, unsigned char* buffer) const;
    void restore_cells(int left, int top, int right, int bottom, const unsigned char* buffer);
    void set_cursor_shape(Console::CursorShape shape) { cursor_shape_ = shape; }

    int attribute() const { return attribute_; }
    Console::CursorShape cursor_shape() const { return cursor_shape_; }
    // The cursor in screen coordinates.
    int cursor_column() const { return window_left_ + column_ - 1; }
    int cursor_line() const { return window_top_ + line_ - 1; }

    // Tones asked for with BEL since the last call; the caller sounds them.
    int take_bells();
    // Whether a line changed since the last clear_changes; the terminal redraws only those.
    bool line_changed(int line) const { return changed_[static_cast<std::size_t>(line - 1)]; }
    void clear_changes();
    void mark_changed(int line) { mark(line); }

private:
    Cell& at(int column, int line);
    bool on_screen(int column, int line) const;
    void line_feed();
    void scroll_up();
    void blank_line(int line);
    void mark(int line) { changed_[static_cast<std::size_t>(line - 1)] = 1; }

    int columns_;
    int lines_;
    std::vector<Cell> cells_;
    std::vector<char> changed_;
    int window_left_ = 1;
    int window_top_ = 1;
    int window_right_;
    int window_bottom_;
    int column_ = 1;  // cursor, relative to the window
    int line_ = 1;
    unsigned char attribute_ = 0x07;
    Console::CursorShape cursor_shape_ = Console::CursorShape::normal;
    std::uint32_t next_run_ = 1;
    int bells_ = 0;
};
