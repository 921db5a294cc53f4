// The state pm-vrz keeps for its one run, and the procedures of its window and dialogs.
#pragma once
#include <cstddef>
#include <string>

#include "platform/files.h"
#include "platform/pmwin/pmwin.h"

// Lower-left corner of a dialog on the screen, in pixels, and its size (the selection
// dialog can be resized; 0 keeps the template's). Unknown until it is read from the
// profile or the dialog closes: an unknown dialog opens in the middle of the screen.
struct DialogPosition {
    LONG x = 0;
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
    bool known = false;
};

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
extern DialogPosition input_line_position;
extern DialogPosition list_box_position;

// Where the dialog now stands on the screen, and its size.
void store_position(HWND dialog, DialogPosition& position);
// Puts the dialog where the position says, or in the middle of the screen while it is
// unknown.
void place_dialog(HWND dialog, const DialogPosition& position);
// A line of the results file without its line feed and what follows it.
void cut_at_line_feed(std::string& line);

void run_window();
MRESULT client_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void load_positions();
void save_positions();

MRESULT input_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void run_search();

MRESULT selection_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void open_selected(HWND dialog);
