// The DOS machine state file: reading, changing and writing it atomically.
#include "cmd/dos_state.h"

#include <sys/stat.h>

#include <cerrno>

#include "names/ascii_text.h"
#include "platform/atomic_file.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/small_file.h"

namespace platform {

namespace {

// A state file larger than this is not the machine's: the rest of it is not read.
constexpr std::size_t longest_state = 1 << 20;

// "X:\" followed by names: no byte that would break the file's lines or show as a control
// character, and no "." or ".." that would lead away from the named directory (or above
// the drive's root).
bool is_directory_path(std::string_view path) {
    if (path.size() < 3 || !is_ascii_letter(path[0]) || path[1] != ':' || path[2] != '\\')
        return false;
    for (char c : path) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    std::string_view rest = path.substr(3);
    while (!rest.empty()) {
        std::size_t end = rest.find('\\');
        std::string_view name = rest.substr(0, end);
        if (name == "." || name == "..") return false;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return true;
}

// Creates every missing directory above the file, private to the user as a state
// directory should be.
void make_parent_directories(const std::string& host) {
    for (std::size_t slash = host.find('/', 1); slash != std::string::npos;
         slash = host.find('/', slash + 1)) {
        std::string directory = host.substr(0, slash);
        if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

}  // namespace

std::optional<std::string> dos_state_file() {
    if (auto named = env("VRZ_DOS_STATE"); named && !named->empty()) {
        if ((*named)[0] == '/') return named;
        // The program and the shell function's cmd must find the same file.
        auto cwd = working_directory();
        if (!cwd) return std::nullopt;
        return *cwd + "/" + *named;
    }
    if (auto state = env("XDG_STATE_HOME"); state && !state->empty() && (*state)[0] == '/')
        return *state + "/vrz/dos-state";
    if (auto home = env("HOME"); home && !home->empty())
        return *home + "/.local/state/vrz/dos-state";
    return std::nullopt;
}

FileStatus DosState::load(const std::string& file) {
    auto host = host_path(file);
    if (!host) return FileStatus::missing;
    SmallFile state = read_small_file(*host, longest_state);
    if (state.problem == SmallFileProblem::missing) return FileStatus::missing;
    if (state.problem != SmallFileProblem::none) return FileStatus::failed;
    take_text(state.bytes);
    return FileStatus::ok;
}

bool DosState::save(const std::string& file) const {
    auto host = host_path(file);
    if (!host) return false;
    make_parent_directories(*host);
    return AtomicFile::replace_host_with(*host, text()) == AtomicFile::Replaced::done;
}

void DosState::enter_process_directory() {
    auto cwd = working_directory();
    auto dos = cwd ? dos_path(*cwd) : std::nullopt;
    if (!dos) {
        current_ = 'C';
        return;
    }
    current_ = (*dos)[0];
    if (is_directory_path(*dos)) record(*dos);
}

bool DosState::change_directory(std::string_view dos_path) {
    if (!is_directory_path(dos_path)) return false;
    auto host = host_path(dos_path);
    if (!host || !is_host_directory(*host)) return false;
    record(dos_path);
    return true;
}

bool DosState::select_drive(char letter) {
    if (!is_ascii_letter(letter) || !drive_root(letter)) return false;
    current_ = ascii_upper(letter);
    return true;
}

std::string DosState::directory(char letter) const {
    letter = ascii_upper(letter);
    if (!is_ascii_letter(letter)) return std::string();
    const std::string& recorded = directories_[letter - 'A'];
    return recorded.empty() ? std::string(1, letter) + ":\\" : recorded;
}

std::optional<std::string> DosState::current_host_directory() const {
    return host_path(directory(current_));
}

void DosState::record(std::string_view dos_path) {
    std::string path(dos_path);
    path[0] = ascii_upper(path[0]);
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    directories_[path[0] - 'A'] = path.size() > 3 ? path : std::string();
}

std::string DosState::text() const {
    std::string text = "# vrz_dos: the current drive, then each drive's current directory\n";
    text += current_;
    text += ":\n";
    for (const std::string& recorded : directories_)
        if (!recorded.empty()) text += recorded + "\n";
    return text;
}

void DosState::take_text(std::string_view text) {
    while (!text.empty()) {
        const std::string_view line = take_line(text);
        if (line.size() == 2 && is_ascii_letter(line[0]) && line[1] == ':') {
            current_ = ascii_upper(line[0]);
        } else if (is_directory_path(line)) {
            record(line);
        }
    }
}

}  // namespace platform
