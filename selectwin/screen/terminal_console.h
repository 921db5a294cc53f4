// TerminalConsole: the console on the controlling terminal (/dev/tty), working also when
// standard input and output are redirected. It shows its cell screen on the alternate
// screen of a TerminalSession, which reads the keys and puts the terminal back on every
// way out.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "selectwin/screen/cell_screen_console.h"
#include "selectwin/screen/screen_size.h"
#include "selectwin/screen/terminal_session.h"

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

    // Shows what was drawn, then waits for a key. Ctrl-C and Ctrl-\ read as Esc, and so
    // does a terminal that has gone away; Ctrl-Z is not read at all. A change of the
    // terminal's size reads as key::screen_resized, the screen already at the new size.
    int read_character() override;

private:
    TerminalConsole(std::unique_ptr<TerminalSession> session, int columns, int lines,
                    ScreenSize size);
    // The screen's lines on a terminal of that many.
    int screen_lines(int terminal_lines) const;
    // Sends the lines that changed since the last time, the bells and the cursor.
    void refresh();
    // Everything again: after a resume, or when the terminal changed its size.
    void redraw();
    // Decoded characters waiting to be read, as the character call gives them.
    void queue_key(int code);

    std::unique_ptr<TerminalSession> session_;
    ScreenSize size_;
    int terminal_columns_;
    int terminal_lines_;
    std::deque<int> characters_;
    std::string shown_cursor_;  // what was last sent for the cursor
};
