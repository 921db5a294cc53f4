// Running a change-directory script against the drive table.
#include "platform/cmd/cd_script_runner.h"


#include <array>
#include <cctype>
#include <vector>

#include "platform/drives.h"
#include "platform/files.h"

namespace platform {

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes of 0x80
// and above are where char is signed.
std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The result is a view into the caller's text. A carriage return is dropped only at the end, so
// lines of a CRLF script read like LF ones.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The interpreter's state for one script: a current drive and one host directory per drive. Each
// line either updates this state or returns an error text.
class Machine {
public:
    Machine() {
        current_ = current_drive();
        if (auto cwd = working_directory()) directories_[current_ - 'A'] = *cwd;
    }

    // An empty result means success.
    std::string run_line(std::string_view raw) {
        std::string_view line = trim(raw);
        // Trimmed a second time because blanks may follow the "@".
        if (!line.empty() && line.front() == '@') line = trim(line.substr(1));
        if (line.empty()) return {};
        // Without a blank, find_first_of gives npos and the whole line becomes the word.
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
        // Quotes go only as a pair; the size test keeps a single quote character from counting as
        // both.
        if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
            path = std::string(argument.substr(1, argument.size() - 2));
        else
            path = std::string(argument);
        const std::string not_found = "The system cannot find the path specified: " + path;
        // "d:" names the drive; without it, the current drive.
        char drive = current_;
        std::string_view rest = path;
        // "d:\X" gives drive D and rest "\X", taken from the root; "d:X" gives rest "X", taken
        // from D's own current directory.
        if (path.size() >= 2 && path[1] == ':') {
            if (!is_letter(path[0])) return not_found;
            drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
            rest.remove_prefix(2);
        }
        auto host = resolve(drive, rest);
        if (!host || !is_host_directory(*host)) return not_found;
        // Stored only after the directory was found, so a failed CD leaves the state alone.
        // current_ is not touched: after "CD D:\X" on drive C, a line "D:" is still needed to move
        // there.
        directories_[drive - 'A'] = *host;
        return {};
    }

    // The host directory that a path names on the drive: from its root when the path
    // begins with a backslash, else from its current directory. As on DOS, ".." goes up
    // one level but never above the root, and "." stays; a slash separates like a
    // backslash, as it would in the host path.
    std::optional<std::string> resolve(char drive, std::string_view rest) {
        auto root = drive_root(drive);
        if (!root) return std::nullopt;
        std::vector<std::string> names;
        // Appends a path's names to the list, applying "." and ".." on the way. In a host path
        // only the slash separates, since a backslash can belong to a file name there.
        auto take = [&names](std::string_view path, char separator) {
            while (!path.empty()) {
                std::size_t end = path.find_first_of(separator == '/' ? "/" : "\\/");
                std::string_view name = path.substr(0, end);
                if (name == "..") {
                    if (!names.empty()) names.pop_back();
                } else if (!name.empty() && name != ".") {
                    names.emplace_back(name);
                }
                if (end == std::string_view::npos) break;
                path.remove_prefix(end + 1);
            }
        };
        if (rest.empty() || rest.front() != '\\') {
            auto base = directory_of(drive);
            if (!base) return std::nullopt;
            // The current directory lies below the root; its names are the start.
            if (*root == "/")
                take(*base, '/');
            else if (base->compare(0, root->size(), *root) == 0)
                take(std::string_view(*base).substr(root->size()), '/');
        }
        // The names go onto the same list as the current directory's, so ".." can remove those
        // too: with root /c, directory /c/A/B and rest "..\D", the list runs A B, A, A D, and the
        // result is /c/A/D.
        take(rest, '\\');
        std::string host = *root;
        for (const std::string& name : names) {
            // A root of "/" already ends in a slash and gets no second one.
            if (host.empty() || host.back() != '/') host += '/';
            host += name;
        }
        return host;
    }

    // The host directory of the drive: the last one changed to, at first its root.
    std::optional<std::string> directory_of(char drive) {
        // A reference, so the root filled in below stays in the table for later calls.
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
    // Indexed by upper-case drive letter minus 'A'; an empty entry means no directory is known
    // yet.
    std::array<std::string, 26> directories_;
};

}  // namespace

// Stops at the first failing line and returns its error without a directory; the directory is read
// only once every line has succeeded.
ScriptOutcome run_cd_script_text(std::string_view text) {
    Machine machine;
    ScriptOutcome outcome;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The npos case must be separate: npos + 1 wraps to 0, and the last line would run
        // forever.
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
    // The whole script is read before its first line runs, so a read error never leaves it half
    // executed.
    std::string text;
    if (!file.read_rest(text)) {
        outcome.error = "The file cannot be read: " + std::string(dos_script_path);
        return outcome;
    }
    return run_cd_script_text(text);
}

}  // namespace platform
