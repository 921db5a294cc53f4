// Running a change-directory script on the DOS machine state.
#include "cmd/cd_script_runner.h"

#include <algorithm>

#include "cmd/dos_state.h"
#include "names/ascii_text.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/small_file.h"

namespace platform {

namespace {

// A change-directory script is a few lines; a file far larger is none.
constexpr std::size_t longest_script = 1 << 20;

// `base` (a full DOS path) followed by the names of `relative`, which backslashes or
// slashes separate; "." stays, ".." goes up one name and no further than the drive's root.
std::string beneath(std::string base, std::string_view relative) {
    while (base.size() > 3 && base.back() == '\\') base.pop_back();
    while (!relative.empty()) {
        const std::size_t end = relative.find_first_of("\\/");
        const std::string_view name = relative.substr(0, end);
        relative = end == std::string_view::npos ? std::string_view() : relative.substr(end + 1);
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (base.size() > 3) base.erase(std::max<std::size_t>(base.rfind('\\'), 3));
            continue;
        }
        if (base.size() > 3) base += '\\';
        base += name;
    }
    return base;
}

// The interpreter's side of the script: the machine it starts on, changed line by line.
class Machine {
public:
    Machine() { state_.enter_process_directory(); }

    // An empty result means success.
    std::string run_line(std::string_view raw) {
        std::string_view line = trim_blanks(raw);
        if (!line.empty() && line.front() == '@') line = trim_blanks(line.substr(1));
        if (line.empty()) return {};
        std::string word = ascii_upper(line.substr(0, line.find_first_of(" \t")));
        if (word == "REM" || word == "ECHO") return {};
        if (word == "CD" || word == "CHDIR")
            return change_directory(trim_blanks(line.substr(word.size())));
        if (line.size() == 2 && line[1] == ':' && is_ascii_letter(line[0]))
            return select_drive(line[0]);
        return "unknown command: " + std::string(line);
    }

    std::optional<std::string> directory() const { return state_.current_host_directory(); }

private:
    std::string change_directory(std::string_view argument) {
        std::string path;
        if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
            path = std::string(argument.substr(1, argument.size() - 2));
        else
            path = std::string(argument);
        const std::string not_found = "The system cannot find the path specified: " + path;
        // "d:" names the drive; without it, the current drive.
        char drive = state_.current_drive();
        std::string_view rest = path;
        if (path.size() >= 2 && path[1] == ':') {
            if (!is_ascii_letter(path[0])) return not_found;
            drive = ascii_upper(path[0]);
            rest.remove_prefix(2);
        }
        // A path from the drive's root, or one from its current directory.
        std::string full;
        if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/'))
            full = beneath(std::string(1, drive) + ":\\", rest.substr(1));
        else
            full = beneath(state_.directory(drive), rest);
        if (!state_.change_directory(full)) return not_found;
        return {};
    }

    std::string select_drive(char drive) {
        if (!state_.select_drive(drive))
            return std::string("The system cannot find the drive specified: ") +
                   ascii_upper(drive) + ":";
        return {};
    }

    DosState state_;
};

}  // namespace

ScriptOutcome run_cd_script_text(std::string_view text) {
    Machine machine;
    ScriptOutcome outcome;
    while (!text.empty()) {
        std::string error = machine.run_line(take_line(text));
        if (!error.empty()) {
            outcome.error = error;
            return outcome;
        }
    }
    outcome.directory = machine.directory();
    if (!outcome.directory) outcome.error = "The current drive is not mapped";
    return outcome;
}

ScriptOutcome run_cd_script(std::string_view dos_script_path) {
    ScriptOutcome outcome;
    SmallFile script;
    if (auto host = host_path(dos_script_path))
        script = read_small_file(*host, longest_script);
    else
        script.problem = SmallFileProblem::missing;
    if (script.problem == SmallFileProblem::missing) {
        outcome.error =
            "The system cannot find the file specified: " + std::string(dos_script_path);
        return outcome;
    }
    if (script.problem != SmallFileProblem::none) {
        outcome.error = "The file cannot be read: " + std::string(dos_script_path);
        return outcome;
    }
    return run_cd_script_text(script.bytes);
}

}  // namespace platform
