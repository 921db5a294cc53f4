// Where the programs keep the files they write for a user: the indexes, pm-vrz's profile
// and results file, and a change-directory script written without -t. This is the one
// place that decides it.
#pragma once
#include <optional>
#include <string>

namespace platform {

enum class FilesPlace { beside_program, state_directory };

// Beside the program only when the user running it owns the program's directory, and
// never in a build for a system-wide installation: there every user keeps private
// files, and nothing is written below the installation.
FilesPlace files_place(bool system_install, bool user_owns_program_directory);

// Whether this build was made for a system-wide installation (VRZ_SYSTEM_INSTALL).
bool built_for_system_install();

// The host directory that holds the running executable; nothing when it cannot be told.
std::optional<std::string> program_host_directory();

// $XDG_STATE_HOME/vrz when XDG_STATE_HOME is an absolute path, else ~/.local/state/vrz
// (the home from HOME). Nothing without a home.
std::optional<std::string> user_state_directory();

// The files directory as a host path, or why there is none.
struct FilesDirectory {
    std::optional<std::string> host_path;
    std::string problem;  // a German detail naming the directory, when host_path is empty
};

// The files directory for a program that lies in program_directory (a host path). The
// user's state directory is made when missing (mode 0700, like any missing directory
// above it) and must be a directory of the user's own, not a link.
FilesDirectory files_directory(const std::string& program_directory, bool system_install);

// As above, for the running executable and this build.
FilesDirectory files_directory();

// The files directory of the running executable as a DOS path with its trailing
// backslash ("D:\.local\state\vrz\"), or why there is none: a directory that cannot be
// made, or one on no drive of the table (the detail says how to map one).
struct DosFilesDirectory {
    std::optional<std::string> dos_path;
    std::string problem;
};
DosFilesDirectory dos_files_directory(const FilesDirectory& directory);

}  // namespace platform
