// TerminalConsole: the cell screen drawn on the terminal, and its keys as the character
// call gives them.
#include "selectwin/screen/terminal_console.h"

#include <algorithm>
#include <utility>

#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_row.h"

namespace {

std::string position(int column, int line) {
    return "\x1b[" + std::to_string(line) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(ScreenSize size, std::string& problem) {
    std::unique_ptr<TerminalSession> session =
        TerminalSession::open(TerminalScreen::alternate, problem);
    if (!session) return nullptr;
    const TerminalSize terminal = session->size();
    const int columns = terminal.columns ? terminal.columns : 80;
    const int lines = terminal.lines ? terminal.lines : 25;
    return std::unique_ptr<TerminalConsole>(
        new TerminalConsole(std::move(session), columns, lines, size));
}

// A PC text mode has 25 lines; a terminal with fewer shows a screen of its own height,
// so that the window is never drawn below the terminal's last line.
int TerminalConsole::screen_lines(int terminal_lines) const {
    return size_ == ScreenSize::terminal_width_by_25 ? std::min(terminal_lines, 25)
                                                     : terminal_lines;
}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalSession> session, int columns, int lines,
                                 ScreenSize size)
    : CellScreenConsole(columns,
                        size == ScreenSize::terminal_width_by_25 ? std::min(lines, 25) : lines),
      session_(std::move(session)), size_(size), terminal_columns_(columns),
      terminal_lines_(lines) {
    // The alternate screen starts blank, as the cells do.
    screen_.clear_changes();
}

// The session gives the terminal back.
TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::refresh() {
    std::string out;
    const int lines = std::min(screen_.lines(), terminal_lines_);
    const std::size_t columns =
        static_cast<std::size_t>(std::min(screen_.columns(), terminal_columns_));
    for (int y = 1; y <= lines; ++y) {
        if (!screen_.line_changed(y)) continue;
        out += position(1, y);
        out += render_terminal_row(screen_.row(y).first(columns));
    }
    screen_.clear_changes();
    out.append(static_cast<std::size_t>(screen_.take_bells()), '\a');
    const std::string cursor =
        screen_.cursor_shape() == CursorShape::hidden
            ? "\x1b[?25l"
            : position(screen_.cursor_column(), screen_.cursor_line()) + "\x1b[?25h";
    // The cursor is sent again after any drawing, which moves the terminal's own.
    if (out.empty() && cursor == shown_cursor_) return;
    out += cursor;
    shown_cursor_ = cursor;
    session_->write(out);
}

void TerminalConsole::redraw() {
    const TerminalSize terminal = session_->size();
    if (terminal.columns && terminal.lines) {
        terminal_columns_ = terminal.columns;
        terminal_lines_ = terminal.lines;
    }
    const int lines = screen_lines(terminal_lines_);
    if (terminal_columns_ != screen_.columns() || lines != screen_.lines()) {
        // What is shown must be laid out anew for the size: the caller is told by a key.
        screen_.resize(terminal_columns_, lines);
        queue_key(key::screen_resized);
    }
    session_->write("\x1b[0m\x1b[?7l\x1b[2J");
    shown_cursor_.clear();
    for (int y = 1; y <= screen_.lines(); ++y) screen_.mark_changed(y);
    refresh();
}

void TerminalConsole::queue_key(int code) {
    if (code >= key::extended) {
        characters_.push_back(0);
        characters_.push_back(code - key::extended);
    } else {
        characters_.push_back(code);
        // A typed 0xE0 reads as the prefix of the separate cursor block: it gets a scan
        // code of no key, rather than taking the next key's first byte for one.
        if (code == 0xE0) characters_.push_back(0);
    }
}

int TerminalConsole::read_character() {
    for (;;) {
        if (!characters_.empty()) {
            const int character = characters_.front();
            characters_.pop_front();
            return character;
        }
        if (session_->take_redraw_request()) {
            redraw();
            if (!characters_.empty()) continue;  // a new size goes to the window first
        } else {
            refresh();
        }
        for (int code : session_->read_keys()) queue_key(code);
    }
}
