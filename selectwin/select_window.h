// SelectWindow: the framed, scrolling list from which the user picks one directory;
// select_directory runs it with its key loop.
#pragma once
#include <memory>

#include "selectwin/console/console.h"
#include "selectwin/console/screen_size.h"

class DoubleList;

// The state of one open window. It draws only through the console it is given; the list
// and its texts are borrowed and outlive the window.
class SelectWindow {
public:
    explicit SelectWindow(Console& console) : console_(console) {}
    SelectWindow(const SelectWindow&) = delete;
    SelectWindow& operator=(const SelectWindow&) = delete;

    // Computes the geometry, saves the screen under the frame, draws frame and lines and
    // highlights the first entry. width is the number of text columns inside the frame.
    void open_window(DoubleList& list, const char* title, int width, int max_rows);
    // Puts the screen back, frees the buffers and restores the cursor.
    void close_window();

    void line_up();
    void line_down();
    void page_up();
    void page_down();
    // Horizontal view of the highlighted line.
    void shift_left();
    void shift_right();
    void shift_home();
    void shift_end();
    // Moves the highlight to the first entry that begins with the letter (either case).
    void jump_to_letter(int character);

    // Redraws the line last highlighted (unless previous is none) and the highlighted
    // line, then the position mark.
    void show_current();
    // The frame around the list area, given by its corners, without and with scroll marks.
    void draw_frame(int left, int top, int right, int bottom);
    void draw_scroll_frame(int left, int top, int right, int bottom);
    // The position mark on the track, in scroll mode only.
    void show_position();
    // Writes a line cut to the width, from the current shift on.
    void put_clipped(const char* text);
    // The highlighted entry's text, owned by the list.
    const char* chosen() const { return current_; }

    int row() const { return row_; }
    int index() const { return index_; }
    int shift() const { return shift_; }

private:
    void draw_frame_with(int left, int top, int right, int bottom, bool scroll_marks);
    void set_normal();
    void set_highlight();
    void use_list_window();
    // Copies a displayed text into the line buffer, padded with blanks to the width when
    // asked; message 3 when it is longer than a display line.
    void fill_line(const char* text, bool pad);

    Console& console_;
    std::unique_ptr<unsigned char[]> saved_cells_;  // (width + 3) x (rows + 3) x 2 bytes
    std::unique_ptr<char[]> line_buffer_;           // one display line and its terminator
    std::unique_ptr<char[]> title_;
    int scroll_mode_ = 0;  // 1 when the list holds more entries than max rows
    int width_ = 0;        // text columns inside the frame
    int rows_ = 0;         // list lines shown
    int max_rows_ = 0;
    int shift_ = 0;        // characters of the highlighted line scrolled off to the left
    int row_ = 0;          // line of the highlight in the list area, 1..rows
    const char* current_ = nullptr;
    int index_ = 0;        // 1-based position of current in the list
    int count_ = 0;
    int previous_row_ = 0;
    const char* previous_ = nullptr;  // none: only the highlighted line is redrawn
    int screen_columns_ = 0;
    int screen_lines_ = 0;
    int saved_column_ = 0;
    int saved_line_ = 0;
    int left_ = 0;         // the list area, screen coordinates
    int right_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    DoubleList* list_ = nullptr;
};

// Shows the list (at least two entries) in a window on the terminal and returns the
// chosen entry's text, owned by the list, after the terminal has been put back. Esc ends
// the program with message 1. Without a terminal it ends with an error and exit code 1.
const char* select_directory(DoubleList& list, ScreenSize size = ScreenSize::terminal);
// The same on a given console.
const char* select_directory(DoubleList& list, Console& console);

// Waits for one key: its character code (1..255), or 256 + scan code for an extended key.
int get_key(Console& console);
