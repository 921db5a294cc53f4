// Test driver for the selection window on the terminal: shows the paths given as
// arguments (or, after -f, one a line in a file) and writes the chosen one into the
// result file, since the window owns the terminal meanwhile. -25 takes the screen as
// the terminal's width by 25 lines.
#include <cstdio>
#include <fstream>
#include <string>

#include "database/double_list.h"
#include "selectwin/select_window.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: selectwin_driver RESULT [-25] [-f LIST] [PATH...]\n");
        return 64;
    }
    DoubleList list;
    ScreenSize size = ScreenSize::terminal;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-25") {
            size = ScreenSize::terminal_width_by_25;
        } else if (arg == "-f" && i + 1 < argc) {
            std::ifstream in(argv[++i], std::ios::binary);
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) list.append(line);
        } else {
            list.append(arg);
        }
    }
    const char* chosen = select_directory(list, size);
    std::ofstream out(argv[1], std::ios::binary);
    out << (chosen ? chosen : "");
    return 0;
}
