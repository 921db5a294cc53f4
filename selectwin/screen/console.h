// Console: the text-console operations the selection window draws through, with a
// terminal and an in-memory realisation.
#pragma once
#include <cstddef>
#include <string_view>

// Coordinates count from 1. "Window" is the console's current text window: cursor
// positions are relative to it, and output wraps and scrolls inside it.
class Console {
public:
    virtual ~Console() = default;

    struct Position {
        int right = 0;   // the window's right edge, screen coordinates
        int bottom = 0;  // the window's bottom edge, screen coordinates
        int column = 0;  // the cursor, inside the window
        int line = 0;
    };
    virtual Position query() const = 0;

    // The rectangle (screen coordinates) becomes the window and the cursor goes to its
    // top-left cell; a rectangle off the screen or turned inside out is ignored.
    virtual void set_window(int left, int top, int right, int bottom) = 0;
    // Relative to the window; a position outside it is ignored.
    virtual void move_cursor(int column, int line) = 0;

    // PC text attributes: the foreground setter keeps the bits 0x70 and takes
    // colour & 0x8F, the background setter keeps 0x8F and takes (colour << 4) & 0x7F.
    virtual void set_foreground(int colour) = 0;
    virtual void set_background(int colour) = 0;

    // Writes at the cursor in the current attribute. CR: first column; LF: one line
    // down; BS: one column left unless in the first; BEL: a tone. Any other byte is shown,
    // and past the last column the cursor wraps; below the last line the window scrolls
    // up by one line, the new line blank in the current attribute.
    virtual void write_text(std::string_view bytes) = 0;
    // Blanks the window in the current attribute; cursor to (1, 1).
    virtual void clear() = 0;
    // Moves the lines from the cursor's line to the bottom one line down (the bottom
    // line is lost) and blanks the cursor's line in the current attribute.
    virtual void insert_line() = 0;

    // Character and attribute byte of every cell of a screen rectangle, line by line:
    // 2 bytes a cell. The buffer holds at least that many bytes.
    virtual void save_cells(int left, int top, int right, int bottom, unsigned char* buffer) = 0;
    virtual void restore_cells(int left, int top, int right, int bottom,
                               const unsigned char* buffer) = 0;

    enum class CursorShape { hidden, normal };
    virtual void set_cursor_shape(CursorShape shape) = 0;

    // One byte of keyboard input without echo: the character, or 0 for an extended key
    // followed by its scan code on the next call. After a change of the screen's size,
    // 0 and then 256 (key::screen_resized): the window is the whole (new) screen then.
    virtual int read_character() = 0;
};
