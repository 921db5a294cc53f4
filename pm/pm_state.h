// The state pm-vrz keeps for its one run, shared by start-up and the two dialogs.
#pragma once
#include <cstddef>
#include <string>

#include "platform/files.h"
#include "pmwin/pmwin.h"

// One line of the results file: the longest full path (4095 bytes) and its line feed.
constexpr std::size_t result_line_chars = 4096;

// Where vrz_os2 keeps its indexes (platform/files_directory.h), no trailing backslash
// ("D:" for a drive's root): the directory of pm-vrz, or the user's state directory.
extern std::string front_end_directory;
extern std::string vrz_os2_program;         // the vrz_os2 beside pm-vrz
extern std::string results_file_name;       // front-end directory + "\PM-VRZ.$$$"
extern std::string profile_file_name;       // front-end directory + "\PM-VRZ.INI"
extern std::string pass_through_arguments;  // own arguments, each followed by a blank
extern HAB anchor_block;
extern HWND frame_window;   // NULLHANDLE until the main window's creation returns
extern HWND client_window;  // likewise
extern HWND open_dialog;    // the dialog now on the screen, or NULLHANDLE
// The text from the search dialog; later the path of one result, then the text of each
// selected item.
extern std::string search_text;
// Open on the results file while the results are read.
extern platform::TextFile results_stream;

// A line of the results file without its line feed and what follows it.
void cut_at_line_feed(std::string& line);
