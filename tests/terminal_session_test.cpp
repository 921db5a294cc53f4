// The one owner of the terminal on a pseudo-terminal: a second take while one is held is
// refused and leaves the holder's way back alone, the modes, the screen and the signal
// handlers come back when the owner ends, and keys arrive as both its users read them.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "selectwin/screen/key_codes.h"
#include "selectwin/screen/terminal_session.h"

namespace {

// A fresh pseudo-terminal. Each check runs in a child process whose controlling terminal
// it is (so that /dev/tty opens it) and reports in lines of text.
class TerminalSessionTest : public ::testing::Test {
protected:
    int master = -1;
    int slave = -1;
    termios before{};

    void SetUp() override { open_terminal(); }
    void TearDown() override { close_terminal(); }
    void open_terminal() {
        close_terminal();
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(slave, &before), 0);
    }
    void close_terminal() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
        master = slave = -1;
    }

    // What body returns in the child; "died" with the status when it did not end well.
    // Unless the parent keeps it, the child has the only master side, whose closing
    // hangs the terminal up.
    std::string in_child(const std::function<std::string()>& body,
                         bool parent_keeps_master = true) {
        int report[2];
        if (pipe(report) != 0) return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(report[0]);
            std::string text = "no terminal";
            if (setsid() >= 0 && ioctl(slave, TIOCSCTTY, 0) == 0) {
                alarm(20);  // a session that waits for ever ends the child, not the suite
                text = body();
            }
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = write(report[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            _exit(0);
        }
        close(report[1]);
        if (!parent_keeps_master) {
            close(master);
            master = -1;
        }
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            text += "died: " + std::to_string(status);
        return text;
    }

    // Whether the terminal's modes are those it had at the start.
    bool modes_as_before() const {
        termios now{};
        if (tcgetattr(slave, &now) != 0) return false;
        return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag &&
               now.c_cflag == before.c_cflag && now.c_lflag == before.c_lflag &&
               std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0;
    }
    bool modes_raw() const {
        termios now{};
        if (tcgetattr(slave, &now) != 0) return false;
        return (now.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (now.c_oflag & OPOST) == 0;
    }

    // Everything the terminal was sent up to the marker, which the check writes last.
    std::string sent_up_to(const std::string& marker) const {
        std::string shown;
        char buffer[512];
        while (shown.find(marker) == std::string::npos) {
            pollfd waiting{master, POLLIN, 0};
            if (poll(&waiting, 1, 10000) <= 0) return shown + " (no marker)";
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) return shown + " (no marker)";
            shown.append(buffer, static_cast<std::size_t>(n));
        }
        return shown.substr(0, shown.find(marker));
    }
    void mark(const std::string& marker) const {
        const ssize_t n = write(slave, marker.data(), marker.size());
        (void)n;
    }
};

std::string name(TerminalScreen screen) {
    return screen == TerminalScreen::alternate ? "alternate" : "normal";
}

constexpr TerminalScreen both_screens[] = {TerminalScreen::alternate, TerminalScreen::normal};

TEST_F(TerminalSessionTest, ASecondTakeWhileOneIsHeldIsRefused) {
    for (TerminalScreen held : both_screens) {
        for (TerminalScreen wanted : both_screens) {
            const std::string report = in_child([&] {
                std::string text;
                std::string problem;
                auto first = TerminalSession::open(held, problem);
                if (!first) return "first refused: " + problem;
                auto second = TerminalSession::open(wanted, problem);
                text += second ? "second taken\n" : "second refused: " + problem + "\n";
                first.reset();
                second = TerminalSession::open(wanted, problem);
                text += second ? "taken once free\n" : "refused once free: " + problem + "\n";
                return text;
            });
            EXPECT_EQ(report, "second refused: /dev/tty: already in use\ntaken once free\n")
                << name(held) << " held, " << name(wanted) << " wanted";
        }
    }
}

// A refused take must not touch the way back of the session that holds the terminal: an
// exit or a fatal error then still finds the holder's restore hook.
TEST_F(TerminalSessionTest, ARefusedTakeLeavesTheHoldersWayBack) {
    for (TerminalScreen screen : both_screens) {
        const std::string report = in_child([&] {
            std::string problem;
            auto holder = TerminalSession::open(screen, problem);
            if (!holder) return "refused: " + problem;
            auto refused = TerminalSession::open(screen, problem);
            std::string text = modes_raw() ? "raw\n" : "not raw\n";
            platform::run_restore_hook();
            text += modes_as_before() ? "given back\n" : "still taken\n";
            return text;
        });
        EXPECT_EQ(report, "raw\ngiven back\n") << name(screen);
    }
}

TEST_F(TerminalSessionTest, TheEndOfTheOwnerGivesTheTerminalBack) {
    struct Case {
        TerminalScreen screen;
        std::string sent;  // while the session is held and as it ends
    };
    const Case cases[] = {
        {TerminalScreen::alternate, "\x1b[?1049h\x1b[0m\x1b[?7l\x1b[H\x1b[2J"
                                    "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"},
        // The question stands in the output: no other screen, nothing cleared.
        {TerminalScreen::normal, ""},
    };
    for (const Case& c : cases) {
        const std::string report = in_child([&] {
            std::string text;
            {
                std::string problem;
                auto session = TerminalSession::open(c.screen, problem);
                if (!session) return "refused: " + problem;
                text += modes_raw() ? "raw\n" : "not raw\n";
            }
            text += modes_as_before() ? "modes as before\n" : "modes changed\n";
            mark("END");
            return text;
        });
        EXPECT_EQ(report, "raw\nmodes as before\n") << name(c.screen);
        EXPECT_EQ(sent_up_to("END"), c.sent) << name(c.screen);
        EXPECT_TRUE(modes_as_before()) << name(c.screen);
    }
}

// The alternate screen's owner redraws on a resume and a change of size; the handlers it
// takes for that go back to the caller's when it ends. The normal screen takes none.
void callers_handler(int) {}

TEST_F(TerminalSessionTest, TheCallersSignalHandlersComeBack) {
    for (TerminalScreen screen : both_screens) {
        const std::string report = in_child([&] {
            struct sigaction caller {};
            caller.sa_handler = callers_handler;
            sigemptyset(&caller.sa_mask);
            for (int s : {SIGWINCH, SIGCONT, SIGTERM}) sigaction(s, &caller, nullptr);
            auto handler_of = [](int s) {
                struct sigaction now {};
                sigaction(s, nullptr, &now);
                return now.sa_handler == callers_handler ? "caller's" : "session's";
            };
            std::string text;
            {
                std::string problem;
                auto session = TerminalSession::open(screen, problem);
                if (!session) return "refused: " + problem;
                text += std::string("held: WINCH ") + handler_of(SIGWINCH) + ", TERM " +
                        handler_of(SIGTERM) + "\n";
            }
            for (auto [s, signal_name] : {std::pair{SIGWINCH, "WINCH"}, std::pair{SIGCONT, "CONT"},
                                          std::pair{SIGTERM, "TERM"}})
                text += std::string("after: ") + signal_name + " " + handler_of(s) + "\n";
            return text;
        });
        const std::string held = screen == TerminalScreen::alternate
                                     ? "held: WINCH session's, TERM session's\n"
                                     : "held: WINCH caller's, TERM session's\n";
        EXPECT_EQ(report,
                  held + "after: WINCH caller's\nafter: CONT caller's\nafter: TERM caller's\n")
            << name(screen);
    }
}

// What the selection window and the question read: the signal keys as keys, escape
// sequences whole, and Esc for a terminal that has gone.
TEST_F(TerminalSessionTest, KeysArriveDecoded) {
    struct Case {
        std::string typed;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"J", {'J'}},
        {"\x03", {key::escape}},
        {"\x1c", {key::escape}},
        {"\x1a"
         "n",
         {'n'}},
        {"\x1b[A", {key::up}},
        {"\x1b[6~", {key::page_down}},
        {"\x1b", {key::escape}},
        {"ab\r", {'a', 'b', key::enter}},
    };
    for (TerminalScreen screen : both_screens) {
        open_terminal();
        const std::string report = in_child(
            [&] {
                // A hangup ends a process at once; where it is ignored, reading finds the end.
                signal(SIGHUP, SIG_IGN);
                std::string text;
                std::string problem;
                auto session = TerminalSession::open(screen, problem);
                if (!session) return "refused: " + problem;
                for (const Case& c : cases) {
                    const ssize_t n = write(master, c.typed.data(), c.typed.size());
                    (void)n;
                    std::vector<int> keys;
                    while (keys.size() < c.keys.size()) {
                        for (int k : session->read_keys()) keys.push_back(k);
                    }
                    if (keys != c.keys) text += "wrong keys for case " + std::to_string(&c - cases);
                }
                // The other end closed: nothing can be typed any more.
                close(master);
                // The hangup also sends SIGCONT, which asks the alternate screen's owner to
                // redraw: no keys, and the next read finds the end.
                std::vector<int> gone;
                while (gone.empty()) gone = session->read_keys();
                text += gone == std::vector<int>{key::escape} ? "gone reads as Esc\n" : "gone: ?\n";
                return text;
            },
            false);
        EXPECT_EQ(report, "gone reads as Esc\n") << name(screen);
    }
}

}  // namespace
