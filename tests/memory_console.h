// MemoryConsole: a console whose screen is an array of cells in memory and whose
// keyboard is a script, for testing what is drawn cell by cell.
#pragma once
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "selectwin/screen/cell_screen_console.h"

class MemoryConsole : public CellScreenConsole {
public:
    MemoryConsole(int columns, int lines) : CellScreenConsole(columns, lines) {}

    // Queues keys as get_key returns them: an extended code (256 + scan code) is read as
    // 0 and then the scan code, an ordinary one as itself.
    void press(int key_code);
    void press(std::initializer_list<int> key_codes);
    // Queues one byte of the character call exactly as given (such as the 0xE0 prefix).
    void press_raw(int character) { input_.push_back(character); }
    // Queues a change of the screen's size: when the keyboard script reaches it, the
    // screen takes the new size (see CellScreen::resize) and the read gives
    // key::screen_resized, as the terminal backend does when its terminal is resized.
    void press_resize(int columns, int lines);
    std::size_t keys_left() const { return input_.size(); }
    // Called at every read of the character call, before it takes its byte: lets a test
    // look at the screen in the middle of a run of select_directory.
    void on_read(std::function<void(const MemoryConsole&)> look) { on_read_ = std::move(look); }

    const CellScreen& screen() const { return screen_; }
    CellScreen& screen() { return screen_; }
    // The bytes of one screen line, columns first..last (1-based, inclusive).
    std::string text(int line, int first = 1, int last = 0) const;

    // When the script has run out, Esc: a test that forgot its Enter ends instead of
    // waiting for ever.
    int read_character() override;

private:
    std::deque<int> input_;  // bytes, or resize_mark for the next of sizes_
    std::deque<std::pair<int, int>> sizes_;
    static constexpr int resize_mark = -1;
    std::function<void(const MemoryConsole&)> on_read_;
};
