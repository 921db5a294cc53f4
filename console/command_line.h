// The entry's command line: switches, drive lists, the search text and the help.
#pragma once
#include <string>

#include "console/edition.h"
#include "console/run_state.h"

// Cuts the path directly behind its last backslash; a path without one stays.
void directory_of(std::string& path);

// Adds the letters of text to list (upper case, no repeats); message 12 on a
// character that is not a letter.
void parse_drive_list(std::string& list, const std::string& text);

// Reads arguments 1..argc-1 into the run state, printing notes on unknown switches.
void parse_arguments(RunState& state, int argc, const char* const* argv, const Edition& edition);

// Prints the short help, and for level 2 the extended lines, then an empty line.
void print_help(int level, const Edition& edition);

// The entry up to the run flow: program directory, arguments, help, switch checks.
// Ends the run through fatal_error where a check fails.
void run_entry(RunState& state, int argc, const char* const* argv, const Edition& edition);
