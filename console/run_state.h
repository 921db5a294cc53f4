// RunState: everything one run of the console finder knows.
#pragma once
#include <optional>
#include <string>

struct RunState {
    std::string search_drives;      // -d: drives searched with -a, upper case, no repeats
    std::string serial_drives;      // -s: drives whose database is named by the volume serial
    std::string program_directory;  // files directory (files_directory.h), with trailing backslash
    std::string database_name;      // name of the database file last determined
    std::string path_buffer;        // database path last determined; at the end the script path
    std::string build_drives;       // -r
    std::string search_text;        // at most 256 characters, folded
    int help_level = 0;             // 0 none, 1 short, 2 extended
    bool build_requested = false;   // every -r, also with an empty list
    bool all_drives = false;        // -a
    bool auto_create = false;       // -u
    bool exact = false;             // -x
    std::optional<std::string> script_directory;  // -t
    std::optional<std::string> results_file;      // -p
    char target_drive = 0;                        // drive prefix of the search text, 0 for none
    int match_count = 0;
    const char* chosen_path = nullptr;  // owned by the result list
};

// Longest search text, directory name or database name.
constexpr std::size_t max_text_length = 256;
