// The DOS view of the host: drive letters mapped to host directories, and paths
// translated between `C:\UTIL\TOOLS` and `/util/tools`.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Reads the drive table: VRZ_DRIVES ("L=PATH;L=PATH", letter in either case, PATH
// absolute) when it is set, else the per-user file (drive_table_file), which holds the
// same entries, one or more to a line, with "#" comments. An empty VRZ_DRIVES counts as
// unset. Drive C is "/" unless the table names C; "C=-" leaves it out. The file's
// `exclude` lines become exclusions() (platform/exclusions.h), its line "order recent"
// order_recent(). Returns what is wrong,
// naming its source ("VRZ_DRIVES: E=x", "/home/jq/.config/vrz/drives:3: E=x", or the file
// and why it cannot be read); the table is then left as it was. A missing file is no
// error; the file must be a regular file of at most 64 KiB, hold no NUL byte and give
// each letter once (an error names both lines).
// Called once at start; until then only C is mapped.
std::optional<std::string> load_drive_table();

// Whether the drive table file holds the line "order recent": the selection window then
// shows the directories chosen before first. Never with VRZ_DRIVES, nor before
// load_drive_table.
bool order_recent();

// $XDG_CONFIG_HOME/vrz/drives, else ~/.config/vrz/drives; nothing without a home.
std::optional<std::string> drive_table_file();

// The mapped drives in letter order, upper case, with their host roots.
std::vector<std::pair<char, std::string>> mapped_drives();

// Host directory of a drive's root ("/" for C by default), or nothing for a letter
// the table does not map. Either case.
std::optional<std::string> drive_root(char letter);

// DOS path to host path: `X:\a\b` and `X:a\b` are below drive X's root, `X:` and `X:\`
// are the root, `\a` is below the current drive's root, `/a` is a host path, anything
// else is relative to the current directory. Nothing for an unmapped drive.
std::optional<std::string> host_path(std::string_view dos_path);

// Host path (absolute) to DOS path: the drive whose root is the longest whole-component
// prefix, ":" and the rest with "\" for "/". Nothing when no drive holds the path.
std::optional<std::string> dos_path(std::string_view host_path);

// The process's current directory as a host path; nothing when it cannot be told.
std::optional<std::string> working_directory();
// Makes a host directory the process's current one; false when it cannot be entered.
bool change_working_directory(const std::string& host_path);

// The drive that holds the current directory (longest root), else 'C'. Upper case.
char current_drive();

// The running executable as a host path, as the kernel names it (links resolved);
// nothing when it cannot be told.
std::optional<std::string> program_host_path();

// The running executable as a DOS path, or nothing when no drive holds it.
std::optional<std::string> program_path();

// The host file for a DOS program path: where `NAME.EXE` (any case) does not exist,
// the lower-case `name` beside it is taken. Nothing when neither exists.
std::optional<std::string> program_file(std::string_view dos_path);

// Looks a bare program name up along PATH with the same `.EXE` rule.
std::optional<std::string> find_on_path(std::string_view name);

}  // namespace platform
