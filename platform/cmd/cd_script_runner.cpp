// Running a change-directory script against the drive table.
#include "platform/cmd/cd_script_runner.h"


#include <array>
#include <cctype>

#include "platform/drives.h"
#include "platform/files.h"

namespace platform {

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

class Machine {
public:
    Machine() {
        current_ = current_drive();
        if (auto cwd = working_directory()) directories_[current_ - 'A'] = *cwd;
    }

    // An empty result means success.
    std::string run_line(std::string_view raw) {
        std::string_view line = trim(raw);
        if (!line.empty() && line.front() == '@') line = trim(line.substr(1));
        if (line.empty()) return {};
        std::string word = upper(line.substr(0, line.find_first_of(" \t")));
        if (word == "REM" || word == "ECHO") return {};
        if (word == "CD" || word == "CHDIR") return change_directory(trim(line.substr(word.size())));
        if (line.size() == 2 && line[1] == ':' && is_letter(line[0]))
            return select_drive(static_cast<char>(std::toupper(static_cast<unsigned char>(line[0]))));
        return "unknown command: " + std::string(line);
    }

    std::optional<std::string> directory() { return directory_of(current_); }

private:
    std::string change_directory(std::string_view argument) {
        std::string path;
        if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
            path = std::string(argument.substr(1, argument.size() - 2));
        else
            path = std::string(argument);
        const std::string not_found = "The system cannot find the path specified: " + path;
        // "d:" names the drive; without it, the current drive.
        char drive = current_;
        std::string_view rest = path;
        if (path.size() >= 2 && path[1] == ':') {
            if (!is_letter(path[0])) return not_found;
            drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
            rest.remove_prefix(2);
        }
        // A path from the drive's root, or one from its current directory.
        std::optional<std::string> host;
        if (!rest.empty() && rest.front() == '\\') {
            host = host_path(std::string(1, drive) + ":" + std::string(rest));
        } else if (auto base = directory_of(drive)) {
            host = *base;
            if (!rest.empty()) {
                *host += '/';
                for (char c : rest) *host += c == '\\' ? '/' : c;
            }
        }
        if (!host || !is_host_directory(*host)) return not_found;
        directories_[drive - 'A'] = *host;
        return {};
    }

    // The host directory of the drive: the last one changed to, at first its root.
    std::optional<std::string> directory_of(char drive) {
        std::string& dir = directories_[drive - 'A'];
        if (dir.empty()) {
            auto root = drive_root(drive);
            if (!root) return std::nullopt;
            dir = *root;
        }
        return dir;
    }

    std::string select_drive(char drive) {
        if (!drive_root(drive)) return std::string("The system cannot find the drive specified: ") + drive + ":";
        current_ = drive;
        return {};
    }

    char current_;
    std::array<std::string, 26> directories_;
};

}  // namespace

ScriptOutcome run_cd_script_text(std::string_view text) {
    Machine machine;
    ScriptOutcome outcome;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string error = machine.run_line(line);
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
    File file;
    ScriptOutcome outcome;
    if (file.open_read(dos_script_path) != FileStatus::ok) {
        outcome.error = "The system cannot find the file specified: " + std::string(dos_script_path);
        return outcome;
    }
    std::string text;
    if (!file.read_rest(text)) {
        outcome.error = "The file cannot be read: " + std::string(dos_script_path);
        return outcome;
    }
    return run_cd_script_text(text);
}

}  // namespace platform
