// The X server, background children and xdotool for the front end's tests.
#include "pm_gui.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "test_support.h"

// Programs are started with posix_spawn and followed by their pid: XServer starts a display and
// learns its number through a pipe, and Child runs a program with a changed environment. The xdo
// helper then sends xdotool to that display and returns what it prints. Waiting for a window or
// for a child's end is polling through wait_until, with a time limit. Both classes stop and reap
// their process in the destructor, so an XServer must outlive the children that draw on it.
extern char** environ;

namespace pmtest {

namespace {

// An inherited variable that extra also names is dropped before the new value is appended, so each
// name in extra wins over the inherited one instead of standing beside it.
std::vector<std::string> merged_environment(const Environment& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [n, v] : extra) replaced = replaced || n == name;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [n, v] : extra) env.push_back(n + "=" + v);
    return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn
// call has returned. The closing null ends the array, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// A regular expression that matches the title and nothing else.
std::string exact_pattern(const std::string& title) {
    // The title "A (1)" becomes "^A \(1\)$".
    std::string pattern = "^";
    for (char c : title) {
        if (std::strchr("\\^$.|?*+()[]{}", c)) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

}  // namespace

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        // For "/usr/bin:/bin" start goes from 0 to 9 and then to 14, past the size of 13, which
        // ends the loop.
        start = end + 1;
    }
    return "";
}

XServer::XServer(int width, int height) {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb picks a free display and writes its number to the descriptor.
    std::vector<std::string> args = {
        xvfb,        "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto argv = pointers(args);
    const int rc = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end. Otherwise the read loop would never see
    // end of file, and would hang, when Xvfb exits without writing a number.
    close(fds[1]);
    if (rc != 0) {
        pid_ = -1;
        close(fds[0]);
        return;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // An answer of "99" gives ":99". With no answer display_ stays empty and ok() is false, though
    // the destructor still reaps the process.
    if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const Environment& env) {
    std::vector<std::string> argv_strings = {program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    auto env_strings = merged_environment(env);
    auto argv = pointers(argv_strings);
    auto envp = pointers(env_strings);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
}

Child::~Child() {
    // This call also reaps a child that has just ended, so the signal goes only to a process that
    // still exists.
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Child::running() {
    // Once status_ is set the child has been reaped and its pid may belong to another process, so
    // it is not asked about again.
    if (pid_ <= 0 || status_ >= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // A child ended by SIGKILL, signal 9, yields 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int Child::wait(double seconds) {
    if (pid_ <= 0) return -1;
    if (!wait_until([this] { return !running(); }, seconds)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        status_ = -1;
        // The child is reaped here, so clearing the pid keeps running() and the destructor away
        // from it.
        pid_ = -1;
        return -1;
    }
    return status_;
}

bool wait_until(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so it is tried at least once even with a limit of
    // zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string xdo(const std::string& display, const std::vector<std::string>& args) {
    static const std::string xdotool = find_program("xdotool");
    test::RunOptions options;
    options.env = {{"DISPLAY", display}};
    return test::run(xdotool, args, options).out;
}

std::string wait_for_window(const std::string& display, const std::string& title, double seconds) {
    std::string id;
    wait_until(
        [&] {
            const std::string out =
                xdo(display, {"search", "--onlyvisible", "--name", exact_pattern(title)});
            // The search prints one id per line and the first is taken. No match prints nothing,
            // which leaves the id empty and keeps the polling going.
            id = out.substr(0, out.find('\n'));
            return !id.empty();
        },
        seconds);
    return id;
}

std::vector<std::string> read_lines(const std::string& host_path) {
    std::vector<std::string> lines;
    // Binary mode and getline remove only the newline, so a carriage return stays in the line. A
    // file that can't be opened gives no lines.
    std::ifstream in(host_path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace pmtest
