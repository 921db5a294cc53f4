// TerminalSession: the one owner of the controlling terminal (/dev/tty) while vrz reads
// keys from it. It puts the terminal into raw mode, gives it back on every way out (the
// end of the session, the platform's restore hook at a fatal error or exit, a signal that
// ends the process) and decodes the keys. The selection window and the DOS question both
// read through it; only one session exists at a time.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where what the owner writes stands.
enum class TerminalScreen {
    // The alternate screen, the owner's own: when the session ends the terminal shows
    // what it showed before, with the cursor where it was. A stop (SIGTSTP) gives the
    // terminal back until the process goes on; after that, and after a change of the
    // terminal's size, the owner is asked to draw again.
    alternate,
    // The normal screen, in the flow of the program's output; nothing is redrawn.
    normal,
};

// The terminal's size as it reports it; 0 where it does not tell.
struct TerminalSize {
    int columns = 0;
    int lines = 0;
};

class TerminalSession {
public:
    // Takes the terminal; nullptr, with the reason in problem, when there is none to take
    // or another session holds it.
    static std::unique_ptr<TerminalSession> open(TerminalScreen screen, std::string& problem);
    // Gives the terminal back: the screen, the modes and the signals as they were.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    TerminalSize size() const;
    // Sends the bytes as they are (raw mode: no translation of LF).
    void write(std::string_view bytes) const;

    // Waits for keys and gives those decoded, in the order typed, as get_key gives them
    // (1..255, or key::extended + scan code). Ctrl-C and Ctrl-\ read as Esc; Ctrl-Z is
    // no key and is left out. An Esc waits escape_wait for the rest of a sequence. A
    // terminal that has gone reads as Esc. Empty when a signal has asked for a redraw
    // (alternate screen only): the owner looks at take_redraw_request.
    std::vector<int> read_keys();
    // Drops what was typed and not yet decoded.
    void discard_input() { input_.clear(); }
    // Whether the screen must be drawn again (after a resume or a change of size) since
    // the last call.
    bool take_redraw_request();

private:
    explicit TerminalSession(int fd) : fd_(fd) {}

    int fd_;
    std::string input_;  // bytes read and not yet decoded
    std::chrono::steady_clock::time_point last_byte_;
};
