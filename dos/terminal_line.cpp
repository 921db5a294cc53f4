// TerminalLine: one key on the normal screen, and where standard input answers instead.
#include "dos/terminal_line.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/output.h"

std::unique_ptr<TerminalLine> TerminalLine::open(std::string& problem) {
    std::unique_ptr<TerminalSession> session =
        TerminalSession::open(TerminalScreen::normal, problem);
    if (!session) return nullptr;
    return std::unique_ptr<TerminalLine>(new TerminalLine(std::move(session)));
}

void TerminalLine::cursor_left() {
    // Cursor Backward stops at the first column, where a move out of the line is ignored.
    session_->write("\x1b[D");
}

int TerminalLine::read_key() {
    for (;;) {
        const std::vector<int> keys = session_->read_keys();
        if (keys.empty()) continue;
        session_->discard_input();
        return keys.front();
    }
}

bool input_is_redirected() { return isatty(STDIN_FILENO) == 0; }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

int read_redirected_key() {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        return 'N';
    }
}

void TerminalLine::echo(unsigned char character) {
    // Raw output: LF goes down in the same column, as the console's does.
    if (character == '\r' || character == '\n' || character == '\b' || character == '\a') {
        const char byte = static_cast<char>(character);
        session_->write(std::string_view(&byte, 1));
        return;
    }
    session_->write(platform::cp850_glyph(character));
}
