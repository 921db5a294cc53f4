// TerminalConsole: the console on the controlling terminal (/dev/tty), working also when
// standard input and output are redirected. It shows its cell screen on the alternate
// screen, reads keys in raw mode, and puts the terminal back on every way out.
#pragma once
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "selectwin/console/cell_screen_console.h"
#include "selectwin/console/screen_size.h"

class TerminalConsole : public CellScreenConsole {
public:
    // Takes over the terminal; nullptr, with the reason in problem, when there is no
    // terminal to take (or one is already taken).
    static std::unique_ptr<TerminalConsole> open(ScreenSize size, std::string& problem);
    // Leaves the alternate screen, so that the terminal shows what it showed before,
    // with the cursor where it was, and restores its modes and the signal handlers.
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Shows what was drawn, then waits for a key. Ctrl-C (SIGINT) reads as Esc, and so
    // does a terminal that has gone away.
    int read_character() override;

private:
    TerminalConsole(int fd, int columns, int lines);
    // Sends the lines that changed since the last time, the bells and the cursor.
    void refresh();
    // Everything again: after a resume, or when the terminal changed its size.
    void redraw();
    // Decoded characters waiting to be read, as the character call gives them.
    void queue_key(int code);

    int fd_;
    int terminal_columns_;
    int terminal_lines_;
    std::string input_;  // bytes read and not yet decoded
    std::chrono::steady_clock::time_point last_byte_;
    std::deque<int> characters_;
    // The last character read was an extended key's 0 (or 0xE0): the next read owes its
    // scan code, even when Ctrl-C comes in between.
    bool prefix_returned_ = false;
    std::string shown_cursor_;  // what was last sent for the cursor
};
