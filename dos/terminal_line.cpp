// TerminalLine: raw mode for one key on the normal screen, and the way back on every exit.
#include "dos/terminal_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/output.h"
#include "platform/process.h"
#include "platform/write_all.h"
#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_key_decoder.h"
#include "selectwin/screen/terminal_modes.h"

namespace {

using platform::write_all;

// The terminal taken, where the restore hook and the signal handlers reach it.
int tty = -1;
termios saved_modes;
volatile sig_atomic_t taken = 0;

// Async-signal-safe: the restore hook and the signal handlers call it.
void give_back_modes() {
    if (!taken) return;
    taken = 0;
    tcsetattr(tty, TCSADRAIN, &saved_modes);
}

}  // namespace

std::unique_ptr<TerminalLine> TerminalLine::open(std::string& problem) {
    if (tty >= 0) {
        problem = "/dev/tty: already in use";
        return nullptr;
    }
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios modes;
    if (fd < 0 || tcgetattr(fd, &modes) != 0) {
        problem = std::string("/dev/tty: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    tty = fd;
    saved_modes = modes;
    catch_ending_signals();
    platform::set_restore_hook(give_back_modes);
    const termios raw = raw_modes_of(modes);
    tcsetattr(fd, TCSADRAIN, &raw);
    taken = 1;
    return std::unique_ptr<TerminalLine>(new TerminalLine(fd));
}

TerminalLine::~TerminalLine() {
    give_back_modes();
    platform::set_restore_hook(nullptr);
    release_ending_signals();
    ::close(fd_);
    tty = -1;
}

void TerminalLine::cursor_left() {
    // Cursor Backward stops at the first column, where a move out of the line is ignored.
    static constexpr char left[] = "\x1b[D";
    write_all(fd_, left, sizeof left - 1);
}

int TerminalLine::read_key() {
    using namespace std::chrono;
    auto last_byte = steady_clock::now();
    for (;;) {
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - last_byte);
        const DecodedKeys decoded = decode_terminal_keys(input_, waited);
        for (int code : decoded.keys) {
            // Ctrl-Z answers nothing: the question waits on, and is never stopped.
            if (code == key::ctrl_z) continue;
            input_.clear();
            return code == key::ctrl_c || code == key::ctrl_backslash ? key::escape : code;
        }
        input_.erase(0, decoded.consumed);

        // With the start of an escape sequence, wait only until it has had its time.
        int timeout = -1;
        if (!input_.empty()) {
            const auto left = (escape_wait - waited).count();
            timeout = static_cast<int>(std::max<milliseconds::rep>(left, 1));
        }
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        char bytes[64];
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return key::escape;
        input_.append(bytes, static_cast<std::size_t>(n));
        last_byte = steady_clock::now();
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
        write_all(fd_, &byte, 1);
        return;
    }
    const std::string_view glyph = platform::cp850_glyph(character);
    write_all(fd_, glyph.data(), glyph.size());
}
