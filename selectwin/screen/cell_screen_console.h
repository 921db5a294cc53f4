// CellScreenConsole: the drawing operations of a console whose screen is a CellScreen.
// Both backends draw this way; each adds how keys are read, and the terminal backend how
// the cells are shown.
#pragma once
#include "selectwin/screen/cell_screen.h"
#include "selectwin/screen/console.h"

class CellScreenConsole : public Console {
public:
    Position query() const override { return screen_.query(); }
    void set_window(int left, int top, int right, int bottom) override {
        screen_.set_window(left, top, right, bottom);
    }
    void move_cursor(int column, int line) override { screen_.move_cursor(column, line); }
    void set_foreground(int colour) override { screen_.set_foreground(colour); }
    void set_background(int colour) override { screen_.set_background(colour); }
    void write_text(std::string_view bytes) override { screen_.write_text(bytes); }
    void clear() override { screen_.clear(); }
    void insert_line() override { screen_.insert_line(); }
    void save_cells(int left, int top, int right, int bottom, unsigned char* buffer) override {
        screen_.save_cells(left, top, right, bottom, buffer);
    }
    void restore_cells(int left, int top, int right, int bottom,
                       const unsigned char* buffer) override {
        screen_.restore_cells(left, top, right, bottom, buffer);
    }
    void set_cursor_shape(CursorShape shape) override { screen_.set_cursor_shape(shape); }

protected:
    CellScreenConsole(int columns, int lines) : screen_(columns, lines) {}

    CellScreen screen_;
};
