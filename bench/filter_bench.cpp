// filter_bench: what one key of the selection window's filter line costs on a long list:
// narrowing the entries and drawing the window anew, down to the bytes a terminal would
// be sent for the lines that changed.
//
//   vrz_filter_bench [-n ENTRIES] [-r ROUNDS] [-f LIST]
//
// The entries are ENTRIES generated paths (default 100000), or the lines of LIST (such as
// `vrz_os2 -p=LIST` writes). Each round opens the window on an 80 x 25 screen and types
// the same keys; every key is timed from the call until the terminal's bytes are made.
// Prints, per key, the entries it let through and the median and largest wall time of
// the rounds, and the median processor time of this thread (which a busy machine hardly
// changes), in ms; the last line is a row of the table in bench/RESULTS.md.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "selectwin/screen/cell_screen_console.h"
#include "selectwin/screen/terminal_row.h"
#include "selectwin/select_window.h"

namespace {

// A cell screen whose changed lines are made into a terminal's bytes, as the terminal
// console does before it waits for the next key.
class RenderingConsole : public CellScreenConsole {
public:
    RenderingConsole(int columns, int lines) : CellScreenConsole(columns, lines) {}
    int read_character() override { return 27; }
    std::size_t render() {
        std::size_t bytes = 0;
        for (int y = 1; y <= screen_.lines(); ++y)
            if (screen_.line_changed(y)) bytes += render_terminal_row(screen_.row(y)).size();
        screen_.clear_changes();
        return bytes;
    }
};

// Deterministic paths like those of a developer's disk: a few drives, deep trees of
// projects, libraries and build output, some names in UTF-8.
std::vector<std::string> generated_paths(std::size_t count) {
    static const char* const names[] = {
        "src",        "lib",           "node_modules", "include", "test",      "build", "docs",
        "vendor",     "pkg",           "internal",     "cmd",     "assets",    "dist",  "target",
        "Übersicht",  "Projekt",       "straße",       "tools",   "resources", "main",  "java",
        "python3.11", "site-packages", "examples",     "scripts", "config",    "old",   "Ärger"};
    constexpr std::size_t name_count = sizeof names / sizeof names[0];
    std::vector<std::string> paths;
    paths.reserve(count);
    unsigned long long state = 88172645463325252ULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (std::size_t i = 0; i < count; ++i) {
        std::string path = std::string(1, static_cast<char>('C' + next() % 4)) + ":";
        const int depth = 2 + static_cast<int>(next() % 9);
        for (int d = 0; d < depth; ++d) {
            path += '\\';
            path += names[next() % name_count];
            if (next() % 3 == 0) path += "-" + std::to_string(next() % 1000);
        }
        paths.push_back(path);
    }
    return paths;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The keys typed each round: "/", a word letter by letter, a second word, Backspace back
// to the first word, a UTF-8 word, a word that matches nothing, then Esc.
struct Key {
    const char* shown;
    int code;  // a character, or one of the three below
};
constexpr int slash = -1, backspace = -2, escape = -3;
const std::vector<Key> keys = {
    {"/", slash},      {"s", 's'},        {"r", 'r'},        {"c", 'c'},        {"(blank)", ' '},
    {"m", 'm'},        {"a", 'a'},        {"i", 'i'},        {"n", 'n'},        {"BS", backspace},
    {"BS", backspace}, {"BS", backspace}, {"BS", backspace}, {"(blank)", ' '},  {"ü (C3)", 0xC3},
    {"ü (BC)", 0xBC},  {"b", 'b'},        {"q", 'q'},        {"BS", backspace}, {"BS", backspace},
    {"BS", backspace}, {"BS", backspace}, {"BS", backspace}, {"BS", backspace}, {"BS", backspace},
    {"BS", backspace}, {"Esc", escape},
};

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 100000;
    int rounds = 15;
    std::string list_file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-n" && i + 1 < argc) {
            count = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "-r" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "-f" && i + 1 < argc) {
            list_file = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [-n ENTRIES] [-r ROUNDS] [-f LIST]\n", argv[0]);
            return 2;
        }
    }
    std::vector<std::string> paths;
    if (!list_file.empty()) {
        std::ifstream in(list_file, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) paths.push_back(line);
    } else {
        paths = generated_paths(count);
    }
    if (paths.size() < 2) {
        std::fprintf(stderr, "%s: at least two entries are needed\n", argv[0]);
        return 2;
    }
    Entries entries;
    std::size_t longest = 0;
    for (const std::string& p : paths) {
        entries.push_back(p.c_str());
        longest = std::max(longest, p.size());
    }
    int width = static_cast<int>(std::clamp<std::size_t>(longest, 30, 70));
    width += width % 2;

    std::vector<std::vector<double>> wall(keys.size()), cpu(keys.size());
    std::vector<double> open_wall, open_cpu;
    std::vector<int> shown(keys.size());
    for (int round = 0; round < rounds; ++round) {
        RenderingConsole console(80, 25);
        SelectWindow window(console);
        const double open_cpu_start = thread_cpu_ms();
        const auto open_start = std::chrono::steady_clock::now();
        window.open_window(entries, " Verzeichnisauswahl ", width, 12);
        console.render();
        open_wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - open_start)
                .count());
        open_cpu.push_back(thread_cpu_ms() - open_cpu_start);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const double cpu_start = thread_cpu_ms();
            const auto start = std::chrono::steady_clock::now();
            switch (keys[k].code) {
            case slash:
                window.open_filter();
                break;
            case backspace:
                window.erase_from_filter();
                break;
            case escape:
                window.close_filter();
                break;
            default:
                window.type_into_filter(keys[k].code);
            }
            console.render();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            wall[k].push_back(took.count());
            cpu[k].push_back(thread_cpu_ms() - cpu_start);
            shown[k] = window.count();
        }
        window.close_window();
    }

    std::printf("%zu entries, %d rounds; ms per key: median and largest wall time, median "
                "processor time\n",
                entries.size(), rounds);
    std::printf("%-10s %-28s %8s %9s %9s %9s\n", "key", "filter", "shown", "wall", "max", "cpu");
    std::printf("%-10s %-28s %8zu %9.2f %9.2f %9.2f\n", "(open)", "", entries.size(),
                median(open_wall), *std::max_element(open_wall.begin(), open_wall.end()),
                median(open_cpu));
    std::string filter;
    double worst_median = 0, worst_max = 0, worst_narrowing = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const int code = keys[k].code;
        if (code == backspace && !filter.empty()) {
            filter.pop_back();
            if (!filter.empty() && static_cast<unsigned char>(filter.back()) == 0xC3)
                filter.pop_back();
        } else if (code == escape) {
            filter.clear();
        } else if (code > 0) {
            filter.push_back(static_cast<char>(code));
        }
        const double m = median(wall[k]);
        const double top = *std::max_element(wall[k].begin(), wall[k].end());
        std::printf("%-10s %-28s %8d %9.2f %9.2f %9.2f\n", keys[k].shown,
                    ("\"" + filter + "\"").c_str(), shown[k], m, top, median(cpu[k]));
        worst_median = std::max(worst_median, m);
        worst_max = std::max(worst_max, top);
        if (code != slash) worst_narrowing = std::max(worst_narrowing, m);
    }
    std::printf("\nRESULTS.md: entries | slowest key, median | slowest key, largest | "
                "slowest key after \"/\", median\n");
    std::printf("| %zu | %.2f | %.2f | %.2f |\n", entries.size(), worst_median, worst_max,
                worst_narrowing);
    return 0;
}
