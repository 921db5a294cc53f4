// MemoryConsole: a console whose screen is an array of cells in memory and whose
// keyboard is a script, for testing what is drawn cell by cell.
#pragma once
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "selectwin/cell_screen.h"
#include "selectwin/console.h"

class MemoryConsole : public Console {
public:
    MemoryConsole(int columns, int lines) : screen_(columns, lines) {}

    // Queues keys as get_key returns them: an extended code (256 + scan code) is read as
    // 0 and then the scan code, an ordinary one as itself.
    void press(int key_code);
    void press(std::initializer_list<int> key_codes);
    // Queues one byte of the character call exactly as given (such as the 0xE0 prefix).
    void press_raw(int character) { input_.push_back(character); }
    std::size_t keys_left() const { return input_.size(); }
    // Called at every read of the character call, before it takes its byte: lets a test
    // look at the screen in the middle of a run of select_directory.
    void on_read(std::function<void(const MemoryConsole&)> look) { on_read_ = std::move(look); }

    const CellScreen& screen() const { return screen_; }
    CellScreen& screen() { return screen_; }
    // The bytes of one screen line, columns first..last (1-based, inclusive).
    std::string text(int line, int first = 1, int last = 0) const;

    Position query() const override { return screen_.query(); }
    void set_window(int left, int top, int right, int bottom) override;
    void move_cursor(int column, int line) override { screen_.move_cursor(column, line); }
    void set_foreground(int colour) override { screen_.set_foreground(colour); }
    void set_background(int colour) override { screen_.set_background(colour); }
    void write_text(std::string_view bytes) override { screen_.write_text(bytes); }
    void clear() override { screen_.clear(); }
    void insert_line() override { screen_.insert_line(); }
    void save_cells(int left, int top, int right, int bottom, unsigned char* buffer) override;
    void restore_cells(int left, int top, int right, int bottom,
                       const unsigned char* buffer) override;
    void set_cursor_shape(CursorShape shape) override { screen_.set_cursor_shape(shape); }
    // When the script has run out, Esc: a test that forgot its Enter ends instead of
    // waiting for ever.
    int read_character() override;

private:
    CellScreen screen_;
    std::deque<int> input_;
    std::function<void(const MemoryConsole&)> on_read_;
};
