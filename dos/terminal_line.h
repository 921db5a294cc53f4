// TerminalLine: the console for a question asked in the flow of the program's output, on
// the terminal's normal screen (the selection window has the alternate one): the cursor
// moves within the line the output has reached, one key is read in raw mode, and its
// character is echoed where the cursor stands. The terminal is held by a TerminalSession
// on the normal screen.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "selectwin/screen/terminal_session.h"

class TerminalLine {
public:
    // Takes the controlling terminal (/dev/tty) into raw mode; nullptr, with the reason
    // in problem, when there is none to take. The session gives the terminal its modes
    // and the signals their handlers back when the line goes.
    static std::unique_ptr<TerminalLine> open(std::string& problem);

    // One column to the left; at the line's first column nothing happens.
    void cursor_left();
    // Waits for one key, as get_key gives it: the character (1..255), or 256 + scan code
    // for an extended key. Ctrl-C and Ctrl-\ are keys, not signals, and read as Esc;
    // Ctrl-Z is passed over; a terminal that has gone reads as Esc. What was typed with
    // the key is dropped.
    int read_key();
    // Writes the character at the cursor as the console does: CR, LF, BS and BEL act,
    // every other byte shows as its code-page-850 glyph and the cursor moves on.
    void echo(unsigned char character);

private:
    explicit TerminalLine(std::unique_ptr<TerminalSession> session)
        : session_(std::move(session)) {}

    std::unique_ptr<TerminalSession> session_;
};

// DOS reads console input from standard input when that is redirected, and so does the
// question: whether standard input is anything but a terminal.
bool input_is_redirected();
// Whether standard output is a terminal, where the question stands.
bool output_is_terminal();
// The next byte of redirected standard input, taken as the key; its end (or an error
// reading it) is the answer N.
int read_redirected_key();
