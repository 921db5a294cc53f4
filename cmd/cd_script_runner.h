// Runs a change-directory script (@ECHO OFF, REM, CD "path", d:) against the drive table
// and tells which host directory it leaves the caller in. The command interpreter
// stand-in uses it so that a shell function can change there.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ScriptOutcome {
    std::optional<std::string> directory;  // host directory of the current drive at the end
    std::string error;                     // why there is none
};

// Lines are taken as the interpreter takes them: @ECHO, ECHO and REM lines change nothing,
// `CD path` (quoted or not) sets the current directory of the path's drive, `d:` selects
// drive d. Any other command, a CD to a missing directory or an unmapped drive is an error.
ScriptOutcome run_cd_script_text(std::string_view text);
ScriptOutcome run_cd_script(std::string_view dos_script_path);

}  // namespace platform
