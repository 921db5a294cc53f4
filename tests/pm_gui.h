// Driving pm-vrz under a private X server: the server, the program as a background
// child, and xdotool as a person's hands.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pmtest {

using Environment = std::vector<std::pair<std::string, std::string>>;

// A host program found along PATH, or "".
std::string find_program(const std::string& name);

// An Xvfb of its own, on a free display, gone with the object.
class XServer {
public:
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A program running in the background with extra environment variables.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args, const Environment& env);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // The exit code (128 + signal for a signal); -1 when it has not ended within the
    // time, and it is killed then.
    int wait(double seconds = 30);
    bool running();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Polls the condition every 50 ms; false when it has not held within the time.
bool wait_until(const std::function<bool()>& condition, double seconds = 20);

// xdotool with the given display; its standard output.
std::string xdo(const std::string& display, const std::vector<std::string>& args);
// The id of the visible window with exactly this title, or "" after the time.
std::string wait_for_window(const std::string& display, const std::string& title,
                            double seconds = 20);

std::vector<std::string> read_lines(const std::string& host_path);

}  // namespace pmtest
