// The scene of pm-vrz's end-to-end tests: a scratch directory mapped as drive X with the
// program copied into it, a stand-in for vrz_os2 that records its arguments and answers
// as told, a recorder as the folder opener, an X server of its own, and the steps a
// person takes (typing, clicking, moving dialogs), checked against the layer's trace.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pm_gui.h"
#include "pmwin/profile.h"
#include "test_support.h"

namespace pmtest {

// Stands in for vrz_os2: records its arguments one per line, writes the prepared
// results to the file named by -P= (a DOS path on drive X) and ends as told.
inline const char* const fake_vrz_os2 = R"sh(#!/bin/sh
: > "$FAKE_ARGS"
results=
for a in "$@"; do
    printf '%s\n' "$a" >> "$FAKE_ARGS"
    case $a in -P=X:*) results="$FAKE_ROOT$(printf '%s' "${a#-P=X:}" | tr '\\' '/')" ;; esac
done
if [ -n "$FAKE_RESULTS" ] && [ -n "$results" ]; then cat "$FAKE_RESULTS" > "$results"; fi
if [ "$FAKE_EXIT" = kill ]; then kill -KILL $$; fi
exit "${FAKE_EXIT:-1}"
)sh";

// Records each folder opened: the number of arguments, the directory, the view.
inline const char* const opener = R"(#!/bin/sh
printf '%s|%s|%s\n' "$#" "$1" "$2" >> "$OPENER_LOG"
)";

struct Position {
    int x = 0;
    int y = 0;
    bool operator==(const Position&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Position& p) {
    return out << p.x << "," << p.y;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The scenario steps are public so that tables of cases can name them.
class FrontEnd : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_FALSE(pmtest::find_program("xdotool").empty()) << "the GUI tests need xdotool";
        ASSERT_FALSE(pmtest::find_program("Xvfb").empty()) << "the GUI tests need Xvfb";
        front_end = tmp.mkdir(front_end_name);
        // A copy, not a link: the program finds its directory through /proc/self/exe.
        std::filesystem::copy_file(test::bin("pm-vrz"), front_end + "/pm-vrz",
                                   std::filesystem::copy_options::overwrite_existing);
        script(front_end + "/vrz_os2", fake_vrz_os2);
        script(tmp.path() + "/opener", opener);
        start_screen(1024, 768);
    }

    void script(const std::string& path, const char* text) {
        test::write_file(path, text);
        chmod(path.c_str(), 0755);
    }

    void start_screen(int width, int height) {
        screen.reset();
        screen = std::make_unique<pmtest::XServer>(width, height);
        ASSERT_TRUE(screen->ok()) << "Xvfb did not start";
        screen_width = width;
        screen_height = height;
    }

    // A window manager on the screen, which adopts the windows already there; false
    // when it is not installed.
    bool start_window_manager() {
        const std::string openbox = pmtest::find_program("openbox");
        if (openbox.empty()) return false;
        // Its own settings, not the user's, and its cache in the scratch directory.
        window_manager = std::make_unique<pmtest::Child>(
            openbox, std::vector<std::string>{"--config-file", "/etc/xdg/openbox/rc.xml"},
            pmtest::Environment{{"DISPLAY", screen->display()}, {"HOME", tmp.path()}});
        return true;
    }
    // Whether the window manager has framed the window, and how high its title bar is.
    std::optional<int> title_bar(const std::string& window) {
        test::RunOptions options;
        options.env = {{"DISPLAY", screen->display()}};
        const std::string out =
            test::run(pmtest::find_program("xprop"), {"-id", window, "_NET_FRAME_EXTENTS"}, options)
                .out;
        int left = 0, right = 0, top = 0, bottom = 0;
        const auto at = out.find(" = ");
        if (at == std::string::npos ||
            std::sscanf(out.c_str() + at, " = %d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
            return std::nullopt;
        return top;
    }

    // What the stand-in does next: its exit code ("kill" ends it by a signal) and the
    // bytes of the results file it writes (none: it writes none).
    void child_answers(const std::string& exit, std::optional<std::string> results = std::nullopt) {
        fake_exit = exit;
        fake_results.clear();
        if (results) fake_results = tmp.write("results.txt", *results);
    }
    void child_answers(int exit, std::optional<std::string> results = std::nullopt) {
        child_answers(std::to_string(exit), std::move(results));
    }

    std::unique_ptr<pmtest::Child> start(const std::vector<std::string>& args = {"-dX"}) {
        ++runs;
        trace_file = tmp.path() + "/trace-" + std::to_string(runs);
        std::filesystem::remove(tmp.path() + "/args");
        std::filesystem::remove(tmp.path() + "/opened");
        pmtest::Environment env = {
            {"DISPLAY", screen->display()},
            {"VRZ_DRIVES", drives.empty() ? "X=" + tmp.path() : drives},
            {"VRZ_FOLDER_OPENER", tmp.path() + "/opener"},
            {"OPENER_LOG", tmp.path() + "/opened"},
            {"FAKE_ARGS", tmp.path() + "/args"},
            {"FAKE_ROOT", fake_root.empty() ? tmp.path() : fake_root},
            {"FAKE_RESULTS", fake_results},
            {"FAKE_EXIT", fake_exit},
            {"VRZ_PM_TRACE", trace_file},
            {"LSAN_OPTIONS", "suppressions=" + test::source("tests/pm_lsan.supp")},
        };
        for (const auto& [name, value] : extra_env) {
            const auto same = [&](const auto& entry) { return entry.first == name; };
            env.erase(std::remove_if(env.begin(), env.end(), same), env.end());
            env.emplace_back(name, value);
        }
        return std::make_unique<pmtest::Child>(front_end + "/pm-vrz", args, env);
    }

    std::vector<std::string> xdo(const std::vector<std::string>& args) {
        std::istringstream out(pmtest::xdo(screen->display(), args));
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        return lines;
    }

    // A dialog of the program, once it is on the screen and its trace is written.
    std::string dialog(const std::string& title, int id) {
        const std::string window = pmtest::wait_for_window(screen->display(), title);
        EXPECT_FALSE(window.empty()) << "no window \"" << title << "\"";
        EXPECT_TRUE(pmtest::wait_until([&] { return shown_at(id).has_value(); }))
            << "dialog " << id << " not traced";
        return window;
    }
    std::string search_dialog() { return dialog("VRZ-Eingabe", 1); }
    std::string selection_dialog() { return dialog("VRZ-Auswahl", 2); }
    std::string message_box(const std::string& caption) {
        const std::string window = pmtest::wait_for_window(screen->display(), caption);
        EXPECT_FALSE(window.empty()) << "no message box \"" << caption << "\"";
        return window;
    }

    void focus(const std::string& window) { xdo({"windowfocus", "--sync", window}); }
    void type(const std::string& window, const std::string& text) {
        focus(window);
        xdo({"type", "--delay", "10", text});
    }
    void key(const std::string& window, const std::string& keys) {
        focus(window);
        xdo({"key", keys});
    }
    void click(const std::string& window, int x, int y, int count = 1,
               const std::string& modifier = "") {
        xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
        if (!modifier.empty()) xdo({"keydown", modifier});
        xdo({"click", "--repeat", std::to_string(count), "--delay", "80", "1"});
        if (!modifier.empty()) xdo({"keyup", modifier});
    }
    void click_control(const std::string& window, int id, int count = 1) {
        const Rect r = control(id);
        click(window, r.x + r.w / 2, r.y + r.h / 2, count);
    }
    // Rows of the list box, counted from 0.
    void click_row(const std::string& window, int row, int count = 1,
                   const std::string& modifier = "") {
        const Rect list = control(103);
        const auto [top, height] = rows();
        click(window, list.x + list.w / 3, top + row * height + height / 2, count, modifier);
    }
    // The spin button's upper arrow.
    void spin_up(const std::string& window) {
        const Rect spin = control(104);
        click(window, spin.x + spin.w - 4, spin.y + 4);
    }
    // Moves a dialog so that its upper-left corner is at x, y (X11 terms); where its
    // lower-left corner then is in PM terms.
    Position move(const std::string& window, int x, int y) {
        xdo({"windowmove", "--sync", window, std::to_string(x), std::to_string(y)});
        const Position p = geometry_position(window);
        EXPECT_EQ(p.x, x);
        return p;
    }
    // The lower-left corner of a window from the X server's own view of it.
    Position geometry_position(const std::string& window) {
        int x = 0, y = 0, w = 0, h = 0;
        for (const auto& line : xdo({"getwindowgeometry", window})) {
            std::sscanf(line.c_str(), "  Position: %d,%d", &x, &y);
            std::sscanf(line.c_str(), "  Geometry: %dx%d", &w, &h);
        }
        return {x, screen_height - y - h};
    }

    // Where a window stands in the middle of the screen (PM terms), by its size.
    Position centred(const std::string& window) {
        const auto [w, h] = window_size(window);
        return {(screen_width - w) / 2, (screen_height - h) / 2};
    }
    std::pair<int, int> window_size(const std::string& window) {
        int w = 0, h = 0;
        for (const auto& line : xdo({"getwindowgeometry", window}))
            std::sscanf(line.c_str(), "  Geometry: %dx%d", &w, &h);
        return {w, h};
    }

    std::vector<std::string> trace() { return pmtest::read_lines(trace_file); }
    std::optional<Position> traced_position(const std::string& prefix) {
        for (const auto& line : trace()) {
            Position p;
            if (line.rfind(prefix, 0) == 0 &&
                std::sscanf(line.c_str() + prefix.size(), "%d,%d", &p.x, &p.y) == 2)
                return p;
        }
        return std::nullopt;
    }
    std::optional<Position> shown_at(int id) {
        return traced_position("dialog " + std::to_string(id) + " shown at ");
    }
    std::optional<Position> dismissed_at(int id) {
        return traced_position("dialog " + std::to_string(id) + " dismissed 1 at ");
    }
    // A control of the dialog shown last.
    std::string control_line(int id) {
        const std::string prefix = "control " + std::to_string(id) + " ";
        const auto lines = trace();
        for (auto line = lines.rbegin(); line != lines.rend() && line->rfind("dialog ", 0) != 0;
             ++line)
            if (line->rfind(prefix, 0) == 0) return *line;
        ADD_FAILURE() << "control " << id << " not traced";
        return "";
    }
    Rect control(int id) {
        Rect r;
        std::string line = control_line(id);
        std::istringstream in(line);
        std::string word, kind, rect;
        in >> word >> word >> kind >> rect;
        std::sscanf(rect.c_str(), "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h);
        return r;
    }
    std::pair<int, int> rows() {
        const std::string line = control_line(103);
        int top = 0, height = 0;
        const auto at = line.find(" rows ");
        if (at != std::string::npos) std::sscanf(line.c_str() + at, " rows %d+%d", &top, &height);
        return {top, height};
    }
    std::string spin_value() {
        const std::string line = control_line(104);
        const auto at = line.find(" value ");
        if (at == std::string::npos) return "";
        std::istringstream in(line.substr(at + 7));
        std::string value;
        in >> value;
        return value;
    }
    std::vector<std::string> items() {
        std::vector<std::string> result;
        for (const auto& line : trace())
            if (line.rfind("item ", 0) == 0) result.push_back(line.substr(line.find(' ', 5) + 1));
        return result;
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> result;
        for (const auto& line : trace())
            if (line.rfind("message box ", 0) == 0) result.push_back(line.substr(12));
        return result;
    }
    // The folders the openers were given, in the order they were started (openers run
    // side by side, so their own log may be in any order).
    std::vector<std::string> opened() {
        std::vector<std::string> starts;
        const std::string prefix = "folder opener started ";
        for (const auto& line : trace())
            if (line.rfind(prefix, 0) == 0) starts.push_back(line.substr(prefix.size()));
        auto order = [&](const std::string& logged) {
            const auto bar = logged.find('|');
            const std::string folder = bar == std::string::npos ? logged : logged.substr(bar + 1);
            return std::find(starts.begin(), starts.end(), folder) - starts.begin();
        };
        std::vector<std::string> lines = pmtest::read_lines(tmp.path() + "/opened");
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const auto& a, const auto& b) { return order(a) < order(b); });
        return lines;
    }
    std::string open_line(const std::string& relative, const std::string& view) {
        return "2|" + tmp.path() + (relative.empty() ? "" : "/" + relative) + "|" + view;
    }
    std::optional<std::vector<std::string>> child_args() {
        if (!test::file_exists(tmp.path() + "/args")) return std::nullopt;
        return pmtest::read_lines(tmp.path() + "/args");
    }
    std::string results_file() const { return front_end + "/PM-VRZ.$$$"; }
    std::string profile_file() const { return front_end + "/PM-VRZ.INI"; }

    // A profile entry of four bytes, or nothing.
    std::optional<LONG> profile_value(const char* application, const char* key) {
        const HINI profile = PrfOpenProfile(NULLHANDLE, profile_file().c_str());
        if (!profile) return std::nullopt;
        LONG value = 0;
        ULONG length = sizeof value;
        const bool found =
            PrfQueryProfileData(profile, application, key, &value, &length) && length == 4;
        PrfCloseProfile(profile);
        if (!found) return std::nullopt;
        return value;
    }
    std::optional<Position> profile_position(const char* application) {
        auto x = profile_value(application, "WinXpos");
        auto y = profile_value(application, "WinYpos");
        if (!x || !y) return std::nullopt;
        return Position{*x, *y};
    }
    void write_profile(Position input, Position list, int cx, int cy) {
        const HINI profile = PrfOpenProfile(NULLHANDLE, profile_file().c_str());
        ASSERT_NE(profile, NULLHANDLE);
        const std::pair<const char*, std::pair<const char*, LONG>> entries[] = {
            {"InputLine", {"WinXpos", input.x}},
            {"InputLine", {"WinYpos", input.y}},
            {"ListBox", {"WinXpos", list.x}},
            {"ListBox", {"WinYpos", list.y}},
            {"System", {"CX", cx}},
            {"System", {"CY", cy}},
        };
        for (const auto& [application, entry] : entries) {
            LONG value = entry.second;
            ASSERT_TRUE(
                PrfWriteProfileData(profile, application, entry.first, &value, sizeof value));
        }
        PrfCloseProfile(profile);
    }

    // Searches for the text in the search dialog and presses Enter.
    void search(const std::string& text) {
        const std::string window = search_dialog();
        if (!text.empty()) type(window, text);
        key(window, "Return");
    }

    test::TempDir tmp;
    std::string front_end;
    std::unique_ptr<pmtest::XServer> screen;
    std::unique_ptr<pmtest::Child> window_manager;  // ends before the screen does
    int screen_width = 0;
    int screen_height = 0;
    std::string front_end_name = "PM";  // below drive X
    std::string drives;                 // VRZ_DRIVES when not only X
    std::string fake_root;              // host directory of X:\ when not the scratch directory
    pmtest::Environment extra_env;      // set for pm-vrz, over the scene's own
    std::string fake_exit = "1";
    std::string fake_results;
    std::string trace_file;
    int runs = 0;
};

}  // namespace pmtest
