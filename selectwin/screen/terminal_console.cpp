// TerminalConsole: raw mode, the alternate screen, key input and the signals that must
// leave the terminal as it was.
#include "selectwin/screen/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/process.h"
#include "platform/write_all.h"
#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_key_decoder.h"
#include "selectwin/screen/terminal_modes.h"
#include "selectwin/screen/terminal_row.h"

namespace {

using platform::write_all;

// The one terminal taken, kept where the signal handlers and the restore hook reach it.
int tty = -1;
termios saved_modes;
termios raw_modes;
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t redraw_wanted = 0;
// The handlers write a byte here, so that a signal that comes just before the wait for
// a key still ends the wait.
int wake_pipe[2] = {-1, -1};

void wake() {
    const int saved_errno = errno;
    const char byte = 0;
    ssize_t n = ::write(wake_pipe[1], &byte, 1);  // a full pipe wakes the waiter all the same
    (void)n;
    errno = saved_errno;
}

// Alternate screen (which saves the cursor), no automatic margins, default colours, blank.
constexpr char enter_sequence[] = "\x1b[?1049h\x1b[0m\x1b[?7l\x1b[H\x1b[2J";
// Colours, margins and cursor back; the normal screen with its cursor.
constexpr char leave_sequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Both are async-signal-safe: the restore hook and the signal handlers call them.
void take_terminal() {
    tcsetattr(tty, TCSADRAIN, &raw_modes);
    write_all(tty, enter_sequence, sizeof enter_sequence - 1);
    taken = 1;
}

void give_back_terminal() {
    if (!taken) return;
    taken = 0;
    write_all(tty, leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(tty, TCSADRAIN, &saved_modes);
}

void on_suspend(int) {
    const int saved_errno = errno;
    const bool was_taken = taken;
    give_back_terminal();
    struct sigaction mine {};
    restore_default_action(SIGTSTP, &mine);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    if (was_taken) take_terminal();
    redraw_wanted = 1;
    wake();
    errno = saved_errno;
}

void on_resume(int) {
    const int saved_errno = errno;
    // Stopped by some other signal: the shell may have set its own modes meanwhile.
    if (taken) tcsetattr(tty, TCSADRAIN, &raw_modes);
    redraw_wanted = 1;
    wake();
    errno = saved_errno;
}

void on_resize(int) {
    redraw_wanted = 1;
    wake();
}

struct Handler {
    int signal_number;
    void (*handler)(int);
    struct sigaction previous;
    bool installed;
};

// The signals that do not end the process; those that do, catch_ending_signals takes.
Handler handlers[] = {
    {SIGTSTP, on_suspend, {}, false},
    {SIGCONT, on_resume, {}, false},
    {SIGWINCH, on_resize, {}, false},
};

void install_handlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (const Handler& h : handlers) sigaddset(&action.sa_mask, h.signal_number);
    action.sa_flags = 0;  // no restart: a waiting poll returns to look at the flags
    for (Handler& h : handlers) {
        sigaction(h.signal_number, nullptr, &h.previous);
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (h.previous.sa_handler == SIG_IGN) continue;
        action.sa_handler = h.handler;
        sigaction(h.signal_number, &action, nullptr);
        h.installed = true;
    }
    catch_ending_signals();
}

void remove_handlers() {
    for (Handler& h : handlers) {
        if (h.installed) sigaction(h.signal_number, &h.previous, nullptr);
        h.installed = false;
    }
    release_ending_signals();
}

std::string position(int column, int line) {
    return "\x1b[" + std::to_string(line) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(ScreenSize size, std::string& problem) {
    if (tty >= 0) {
        problem = "/dev/tty: already in use";
        return nullptr;
    }
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string("/dev/tty: ") + std::strerror(errno);
        return nullptr;
    }
    termios modes;
    if (tcgetattr(fd, &modes) != 0) {
        problem = std::string("/dev/tty: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    winsize window_size{};
    ioctl(fd, TIOCGWINSZ, &window_size);
    const int columns = window_size.ws_col ? window_size.ws_col : 80;
    const int lines = window_size.ws_row ? window_size.ws_row : 25;

    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        problem = std::string("pipe: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    tty = fd;
    saved_modes = modes;
    raw_modes = raw_modes_of(modes);
    redraw_wanted = 0;
    std::unique_ptr<TerminalConsole> console(new TerminalConsole(fd, columns, lines, size));
    install_handlers();
    platform::set_restore_hook(give_back_terminal);
    take_terminal();
    return console;
}

// A PC text mode has 25 lines; a terminal with fewer shows a screen of its own height,
// so that the window is never drawn below the terminal's last line.
int TerminalConsole::screen_lines(int terminal_lines) const {
    return size_ == ScreenSize::terminal_width_by_25 ? std::min(terminal_lines, 25)
                                                     : terminal_lines;
}

TerminalConsole::TerminalConsole(int fd, int columns, int lines, ScreenSize size)
    : CellScreenConsole(columns,
                        size == ScreenSize::terminal_width_by_25 ? std::min(lines, 25) : lines),
      fd_(fd), size_(size), terminal_columns_(columns), terminal_lines_(lines) {
    // The alternate screen starts blank, as the cells do.
    screen_.clear_changes();
}

TerminalConsole::~TerminalConsole() {
    give_back_terminal();
    platform::set_restore_hook(nullptr);
    remove_handlers();
    ::close(fd_);
    ::close(wake_pipe[0]);
    ::close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
    tty = -1;
}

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
    write_all(fd_, out.data(), out.size());
}

void TerminalConsole::redraw() {
    winsize window_size{};
    if (ioctl(fd_, TIOCGWINSZ, &window_size) == 0 && window_size.ws_col && window_size.ws_row) {
        terminal_columns_ = window_size.ws_col;
        terminal_lines_ = window_size.ws_row;
    }
    const int lines = screen_lines(terminal_lines_);
    if (terminal_columns_ != screen_.columns() || lines != screen_.lines()) {
        // What is shown must be laid out anew for the size: the caller is told by a key.
        screen_.resize(terminal_columns_, lines);
        queue_key(key::screen_resized);
    }
    static constexpr char blank[] = "\x1b[0m\x1b[?7l\x1b[2J";
    write_all(fd_, blank, sizeof blank - 1);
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
    using namespace std::chrono;
    for (;;) {
        if (!characters_.empty()) {
            const int character = characters_.front();
            characters_.pop_front();
            return character;
        }
        if (redraw_wanted) {
            redraw_wanted = 0;
            redraw();
            if (!characters_.empty()) continue;  // a new size goes to the window first
        } else {
            refresh();
        }
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - last_byte_);
        const DecodedKeys decoded = decode_terminal_keys(input_, waited);
        input_.erase(0, decoded.consumed);
        for (int code : decoded.keys) {
            // The signal keys are keys here: Ctrl-C and Ctrl-\ leave the window as Esc
            // does, Ctrl-Z is none of the window's keys (a chooser stopped inside a shell
            // function would lose the change of directory).
            if (code == key::ctrl_c || code == key::ctrl_backslash) code = key::escape;
            if (code != key::ctrl_z) queue_key(code);
        }
        if (!characters_.empty()) continue;

        // Wait for input; with the start of an escape sequence only until it has had
        // its time to be completed.
        int timeout = -1;
        if (!input_.empty())
            timeout =
                static_cast<int>(std::max<milliseconds::rep>((escape_wait - waited).count(), 1));
        pollfd waiting[2] = {{fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(waiting, 2, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        if (ready > 0 && waiting[1].revents) {
            char drained[64];
            while (::read(wake_pipe[0], drained, sizeof drained) > 0) {
            }
            continue;  // the flags say what the signal wants
        }
        char bytes[256];
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // The terminal has gone (hangup, closed): nothing can be chosen any more.
            return key::escape;
        }
        input_.append(bytes, static_cast<std::size_t>(n));
        last_byte_ = steady_clock::now();
    }
}
