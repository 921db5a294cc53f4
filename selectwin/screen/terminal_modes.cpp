// Terminal modes and signal endings for TerminalSession.
#include "selectwin/screen/terminal_modes.h"

#include <cerrno>
#include <iterator>

#include "platform/process.h"

termios raw_modes_of(termios modes) {
    modes.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

void restore_default_action(int signal_number, struct sigaction* previous) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal_number, &plain, previous);
}

namespace {

// The signals whose default action terminates the process (with or without a core),
// besides the real-time ones. SIGKILL cannot be caught; the stop signals do not end it.
constexpr int ending_signals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

struct sigaction previous_actions[NSIG];
bool caught[NSIG];

bool is_fault(int signal_number) {
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
           signal_number == SIGILL;
}

void on_ending_signal(int signal_number, siginfo_t* info, void*) {
    const int saved_errno = errno;
    platform::run_restore_hook();
    sigaction(signal_number, &previous_actions[signal_number], nullptr);
    caught[signal_number] = false;
    // A fault raised by an instruction happens again as the handler returns, now with
    // the action from before (a sanitizer's report, or the core). Sent by someone, the
    // signal is sent once more; it arrives as the handler returns.
    if (!(is_fault(signal_number) && info && info->si_code > 0)) raise(signal_number);
    errno = saved_errno;
}

template <typename F> void for_each_ending_signal(F f) {
    for (int s : ending_signals) f(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

}  // namespace

void catch_ending_signals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = on_ending_signal;
    action.sa_flags = SA_SIGINFO;
    for_each_ending_signal([&](int s) {
        if (s <= 0 || s >= NSIG || caught[s]) return;
        if (sigaction(s, nullptr, &previous_actions[s]) != 0) return;
        if (!(previous_actions[s].sa_flags & SA_SIGINFO) &&
            previous_actions[s].sa_handler == SIG_IGN)
            return;
        if (sigaction(s, &action, nullptr) == 0) caught[s] = true;
    });
}

void release_ending_signals() {
    for_each_ending_signal([](int s) {
        if (s <= 0 || s >= NSIG || !caught[s]) return;
        sigaction(s, &previous_actions[s], nullptr);
        caught[s] = false;
    });
}
