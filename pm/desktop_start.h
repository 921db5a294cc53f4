// pm-vrz started from its desktop entry: the working directory and the drive arguments
// come from the drive table, and what is missing is said in a box.
#pragma once
#include <optional>
#include <string>

// Whether the desktop entry started the program (it sets VRZ_PM_DESKTOP).
bool started_from_desktop();

// Enters the root of the first drive of the table that has an index beside the program
// and sets the pass-through arguments to "-d" with every such drive. Nothing when that
// worked; else the text of the box that says what to do.
std::optional<std::string> prepare_desktop_start();

// Before the search: one box that names the drives of the table without an index yet
// (they are not searched) and the commands that build them. Nothing when every drive has
// one.
void tell_unindexed_drives();

// The box for a drive table that could not be read (what load_drive_table returned).
std::string drive_table_problem(const std::string& what);

// The box for a files directory that cannot be used (what files_directory told).
std::string files_problem(const std::string& what);

// Shows the text in a message box and gives the exit code of such a start.
int show_start_problem(const std::string& text);
