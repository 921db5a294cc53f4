// SelectWindow: the framed, scrolling list from which the user picks one directory;
// select_directory runs it with its key loop.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "selectwin/screen/console.h"
#include "selectwin/screen/screen_size.h"

class DoubleList;
class EntryFilter;

// The entries a window offers, in the order it shows them: texts borrowed from a list.
using Entries = std::vector<const char*>;

// The entries of a list in the list's order.
Entries entries_of(DoubleList& list);

// The state of one open window. It draws only through the console it is given; the list
// and its texts are borrowed and outlive the window.
//
// A filter line, opened in the frame's bottom border, narrows the list to the entries
// that hold every word typed into it; the keys that move the highlight then move it
// through the entries shown. Without it every entry shows.
class SelectWindow {
public:
    explicit SelectWindow(Console& console);
    ~SelectWindow();
    SelectWindow(const SelectWindow&) = delete;
    SelectWindow& operator=(const SelectWindow&) = delete;

    // Computes the geometry, saves the screen under the frame, draws frame and lines and
    // highlights the first entry. width is the number of text columns inside the frame.
    // On a screen too small for that window it shrinks to fit: fewer columns (the lines
    // scroll sideways as ever), fewer lines (a page is what shows), and on a screen too
    // small for any frame, the list alone with its scroll marks in the last column.
    void open_window(DoubleList& list, const char* title, int width, int max_rows);
    // The same for entries in an order of the caller's (at least one entry).
    void open_window(Entries entries, const char* title, int width, int max_rows);
    // After the console's screen changed its size: the screen under the old window back
    // (as far as it still lies on the screen), then the window laid out anew for the
    // size, with the highlight on the same entry.
    void fit_screen();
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

    // The filter line: opened empty (every entry shows), a character added or the last
    // one taken away, each narrowing or widening the list at once; closed, with every
    // entry shown again. The highlight stays on its entry while that shows, else it goes
    // to the first entry shown.
    void open_filter();
    void type_into_filter(int character);
    void erase_from_filter();
    void close_filter();
    bool filter_open() const { return filter_open_; }
    const std::string& filter() const { return filter_; }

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
    // The highlighted entry's text, owned by the list; nullptr while the filter lets no
    // entry show.
    const char* chosen() const { return current_; }

    int row() const { return row_; }
    int index() const { return index_; }
    int shift() const { return shift_; }
    // Entries shown: all, or those the filter lets through.
    int count() const { return count_; }

private:
    // Width, lines and place of the window on a screen of that size.
    void lay_out(int screen_columns, int screen_lines);
    // The screen under the window back, then the window laid out and drawn anew.
    void lay_out_again(int screen_columns, int screen_lines);
    // Saves the cells under the window and draws it, showing the entries from
    // top_entry (1-based) on, the highlight on list line row_.
    void draw_window(int top_entry);
    // The list area anew, from top_entry on, with the highlight and the position mark.
    void draw_list(int top_entry);
    // The highlight on the entry at that place among those shown (none when none is),
    // on the list line it stood on as far as the list allows; returns the entry then
    // shown on the first line.
    int place_highlight(int index);
    // The entries the filter lets through; returns the place among them of the entry
    // highlighted before, or 1 when it is not one of them.
    int show_filtered();
    // The entries shown after the filter changed, and the window drawn for them.
    void narrow();
    // The frame's bottom line: with the filter line while it is open.
    void draw_bottom_line();
    // List lines in use: fewer than rows when the filter lets fewer entries through.
    int lines() const { return count_ < rows_ ? count_ : rows_; }
    void draw_frame_with(int left, int top, int right, int bottom, bool scroll_marks);
    // The frame's right column (or, without a frame, the column right of the list) for
    // the list lines from first_line on: the frame line, or the scroll marks.
    void draw_right_column(int column, int first_line, bool scroll_marks);
    void set_normal();
    void set_highlight();
    // Writes the text from that cell of the whole screen on (the window must be the
    // whole screen), in the current attribute.
    void put_text_at(int column, int line, std::string_view text);
    void use_list_window();
    // Copies what shows of a text at that shift (width characters at most) into the
    // line buffer, made up with blanks to the width when asked.
    void fill_line(const char* text, int shift, bool pad);

    static constexpr unsigned char normal_attribute = 0x70;     // black on light grey
    static constexpr unsigned char highlight_attribute = 0x0F;  // bright white on black

    Console& console_;
    unsigned char attribute_ = normal_attribute;    // the one the console was last set to
    std::unique_ptr<unsigned char[]> saved_cells_;  // (width + 3) x (rows + 3) x 2 bytes
    std::unique_ptr<char[]> line_buffer_;           // one display line and its terminator
    std::unique_ptr<char[]> title_;
    int scroll_mode_ = 0;   // 1 when the list holds more entries than max rows
    int width_ = 0;         // text columns inside the frame
    int rows_ = 0;          // list lines shown
    int max_rows_ = 0;      // the most lines the window may show on this screen
    int wanted_width_ = 0;  // as asked for, before the window was fitted to the screen
    int wanted_max_rows_ = 0;
    bool framed_ = true;  // false on a screen too small for any frame
    int shift_ = 0;       // characters of the highlighted line scrolled off to the left
    int row_ = 0;         // line of the highlight in the list area, 1..rows
    const char* current_ = nullptr;
    int index_ = 0;  // 1-based position of current in the list
    int count_ = 0;  // entries shown
    int previous_row_ = 0;
    const char* previous_ = nullptr;  // none: only the highlighted line is redrawn
    int screen_columns_ = 0;
    int screen_lines_ = 0;
    int saved_column_ = 0;
    int saved_line_ = 0;
    int left_ = 0;  // the list area, screen coordinates
    int right_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    int frame_left_ = 0;  // everything the window covers, screen coordinates
    int frame_top_ = 0;
    int frame_right_ = 0;
    int frame_bottom_ = 0;
    bool filter_line_ = false;  // the window's last line holds the filter line, not the frame
    Entries entries_;           // every entry, in the order shown
    Entries shown_;             // those the filter lets through, in the same order
    bool filter_open_ = false;
    std::string filter_;                  // the bytes typed into the filter line
    std::unique_ptr<EntryFilter> words_;  // the entries folded, to look for typed words in
};

// Shows the list (at least two entries) in a window on the terminal and returns the
// chosen entry's text, owned by the list, after the terminal has been put back. Esc ends
// the program with message 1 (with the filter line open, it closes that first). Without
// a terminal it ends with an error and exit code 1.
const char* select_directory(DoubleList& list, ScreenSize size = ScreenSize::terminal);
// The same on a given console.
const char* select_directory(DoubleList& list, Console& console);
// The same for a list's entries in an order of the caller's.
const char* select_directory(Entries entries, ScreenSize size = ScreenSize::terminal);
const char* select_directory(Entries entries, Console& console);

// Waits for one key: its character code (1..255), or 256 + scan code for an extended key.
int get_key(Console& console);
