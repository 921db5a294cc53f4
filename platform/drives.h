// The DOS view of the host: drive letters mapped to host directories, and paths
// translated between `C:\UTIL\TOOLS` and `/util/tools`.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads VRZ_DRIVES ("L=PATH;L=PATH", letter in either case, PATH absolute). Drive C is
// "/" unless the table names C. Returns the malformed entry when there is one; the
// table is then left as it was. Called once at start; until then only C is mapped.
std::optional<std::string> load_drive_table();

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

// The drive that holds the current directory (longest root), else 'C'. Upper case.
char current_drive();

// The running executable as a DOS path, or nothing when no drive holds it.
std::optional<std::string> program_path();

// The host file for a DOS program path: where `NAME.EXE` (any case) does not exist,
// the lower-case `name` beside it is taken. Nothing when neither exists.
std::optional<std::string> program_file(std::string_view dos_path);

// Looks a bare program name up along PATH with the same `.EXE` rule.
std::optional<std::string> find_on_path(std::string_view name);

}  // namespace platform
