// The state pm-vrz keeps for its one run.
#include "pm/pm_state.h"

// Defines the globals shared during one run, empty or null at first, and a helper that drops a
// line's first line feed and everything after it.
std::string front_end_directory;
std::string vrz_os2_program;
std::string results_file_name;
std::string profile_file_name;
std::string pass_through_arguments;
HAB anchor_block = NULLHANDLE;
HWND frame_window = NULLHANDLE;
HWND client_window = NULLHANDLE;
HWND open_dialog = NULLHANDLE;
std::string search_text;
platform::TextFile results_stream;

void cut_at_line_feed(std::string& line) {
    if (auto lf = line.find('\n'); lf != std::string::npos) line.erase(lf);
}
