// TerminalSession: taking /dev/tty and giving it back, the signals that must leave it as
// it was, and the key loop.
#include "selectwin/screen/terminal_session.h"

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

namespace {

using platform::write_all;

// The one terminal taken, kept where the signal handlers and the restore hook reach it;
// tty >= 0 while a session holds it.
int tty = -1;
bool alternate_screen = false;
termios saved_modes;
termios raw_modes;
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t redraw_wanted = 0;
// The handlers write a byte here, so that a signal that comes just before the wait for
// a key still ends the wait. Only a session on the alternate screen has one.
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
    if (alternate_screen) write_all(tty, enter_sequence, sizeof enter_sequence - 1);
    taken = 1;
}

void give_back_terminal() {
    if (!taken) return;
    taken = 0;
    if (alternate_screen) write_all(tty, leave_sequence, sizeof leave_sequence - 1);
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

// The signals that do not end the process, for a session on the alternate screen; those
// that do, catch_ending_signals takes for every session.
Handler handlers[] = {
    {SIGTSTP, on_suspend, {}, false},
    {SIGCONT, on_resume, {}, false},
    {SIGWINCH, on_resize, {}, false},
};

void install_redraw_handlers() {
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
}

void remove_redraw_handlers() {
    for (Handler& h : handlers) {
        if (h.installed) sigaction(h.signal_number, &h.previous, nullptr);
        h.installed = false;
    }
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(TerminalScreen screen,
                                                       std::string& problem) {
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
    const bool alternate = screen == TerminalScreen::alternate;
    if (alternate && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        problem = std::string("pipe: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    tty = fd;
    alternate_screen = alternate;
    saved_modes = modes;
    raw_modes = raw_modes_of(modes);
    redraw_wanted = 0;
    if (alternate) install_redraw_handlers();
    catch_ending_signals();
    platform::set_restore_hook(give_back_terminal);
    take_terminal();
    return std::unique_ptr<TerminalSession>(new TerminalSession(fd));
}

TerminalSession::~TerminalSession() {
    give_back_terminal();
    platform::set_restore_hook(nullptr);
    if (alternate_screen) remove_redraw_handlers();
    release_ending_signals();
    ::close(fd_);
    if (wake_pipe[0] >= 0) {
        ::close(wake_pipe[0]);
        ::close(wake_pipe[1]);
        wake_pipe[0] = wake_pipe[1] = -1;
    }
    tty = -1;
}

TerminalSize TerminalSession::size() const {
    winsize window_size{};
    if (ioctl(fd_, TIOCGWINSZ, &window_size) != 0) return {};
    return {window_size.ws_col, window_size.ws_row};
}

void TerminalSession::write(std::string_view bytes) const {
    write_all(fd_, bytes.data(), bytes.size());
}

bool TerminalSession::take_redraw_request() {
    if (!redraw_wanted) return false;
    redraw_wanted = 0;
    return true;
}

std::vector<int> TerminalSession::read_keys() {
    using namespace std::chrono;
    for (;;) {
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - last_byte_);
        const DecodedKeys decoded = decode_terminal_keys(input_, waited);
        input_.erase(0, decoded.consumed);
        std::vector<int> keys;
        for (int code : decoded.keys) {
            // The signal keys are keys here: Ctrl-C and Ctrl-\ leave as Esc does, Ctrl-Z
            // is none (a chooser stopped inside a shell function would lose the change of
            // directory, and a question stopped would hold the run).
            if (code == key::ctrl_c || code == key::ctrl_backslash) code = key::escape;
            if (code != key::ctrl_z) keys.push_back(code);
        }
        if (!keys.empty()) return keys;

        // Wait for input; with the start of an escape sequence only until it has had
        // its time to be completed.
        int timeout = -1;
        if (!input_.empty())
            timeout =
                static_cast<int>(std::max<milliseconds::rep>((escape_wait - waited).count(), 1));
        pollfd waiting[2] = {{fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(waiting, wake_pipe[0] >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        if (ready > 0 && wake_pipe[0] >= 0 && waiting[1].revents) {
            char drained[64];
            while (::read(wake_pipe[0], drained, sizeof drained) > 0) {
            }
            return {};  // the flags say what the signal wants
        }
        char bytes[256];
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The terminal has gone (hangup, closed): nothing can be chosen any more.
        if (n <= 0) return {key::escape};
        input_.append(bytes, static_cast<std::size_t>(n));
        last_byte_ = steady_clock::now();
    }
}
