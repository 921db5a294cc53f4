// Drive table and path translation between the DOS view and the host.
#include "platform/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "names/ascii_text.h"
#include "platform/environment.h"
#include "platform/exclusions.h"
#include "platform/small_file.h"

namespace platform {

namespace {

// Host root of each drive A..Z; empty for an unmapped drive. C is "/" by default.
std::array<std::string, 26> make_default_table() {
    std::array<std::string, 26> table;
    table['C' - 'A'] = "/";
    return table;
}

std::array<std::string, 26> roots = make_default_table();
bool recent_order = false;

int drive_number(char letter) {
    if (!is_ascii_letter(letter)) return -1;
    return ascii_upper(letter) - 'A';
}

// "/a/b/" -> "/a/b"; "/" stays.
std::string strip_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string join(const std::string& root, std::string_view rest_with_backslashes) {
    std::string rest(rest_with_backslashes);
    for (char& c : rest)
        if (c == '\\') c = '/';
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    if (rest.empty()) return root;
    if (root == "/") return "/" + rest;
    return root + "/" + rest;
}

bool exists(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0;
}

// The NAME.EXE rule: "vrz_os2.exe" that does not exist stands for "vrz_os2".
std::optional<std::string> resolve_exe(const std::string& host) {
    if (exists(host)) return host;
    std::size_t slash = host.rfind('/');
    std::string dir = slash == std::string::npos ? "" : host.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    if (name.size() > 4) {
        if (same_letters(std::string_view(name).substr(name.size() - 4), ".exe")) {
            std::string bare = ascii_lower(std::string_view(name).substr(0, name.size() - 4));
            if (exists(dir + bare)) return dir + bare;
        }
    }
    return std::nullopt;
}

// The drive table file is read whole, and only when it is a regular file of modest size:
// a FIFO, a device or an endless file must never stop a program.
constexpr std::size_t table_file_limit = 64 * 1024;

// Reads one entry "L=PATH" into the table; false when it is malformed. "L=-" takes the
// letter out of the table (the way to leave out C); an empty path stays an error, as it
// is what an unset shell variable gives.
bool read_entry(std::string_view entry, std::array<std::string, 26>& table) {
    if (entry.size() < 3 || !is_ascii_letter(entry[0]) || entry[1] != '=') return false;
    if (entry.substr(2) == "-") {
        table[drive_number(entry[0])].clear();
        return true;
    }
    if (entry[2] != '/') return false;
    std::string root = strip_trailing_slashes(std::string(entry.substr(2)));
    // Compare paths as the kernel names them, so that /proc/self/exe and getcwd (which
    // resolve symbolic links) fall on the right drive.
    if (char* real = realpath(root.c_str(), nullptr)) {
        root = real;
        free(real);
    }
    table[drive_number(entry[0])] = root;
    return true;
}

// The line of the file that gave each letter; 0 where none did.
using LetterLines = std::array<std::size_t, 26>;

// The entries of one line of VRZ_DRIVES or of the file, separated by ";". Returns the
// malformed entry, if any. For the file, `lines` notes where each letter was given, and a
// letter given twice is an error naming both lines.
std::optional<std::string> read_entries(std::string_view text, bool trimmed,
                                        std::array<std::string, 26>& table,
                                        LetterLines* lines = nullptr, std::size_t number = 0) {
    while (!text.empty()) {
        std::size_t end = text.find(';');
        std::string_view entry = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (trimmed) entry = trim_blanks(entry);
        if (entry.empty()) continue;  // "D=/a;;E=/b" and a trailing ";" are harmless
        if (!read_entry(entry, table)) return std::string(entry);
        if (!lines) continue;
        std::size_t& first = (*lines)[drive_number(entry[0])];
        if (first != 0)
            return std::string(entry) + " (drive " + ascii_upper(entry[0]) +
                   " is given twice: lines " + std::to_string(first) + " and " +
                   std::to_string(number) + ")";
        first = number;
    }
    return std::nullopt;
}

// "order" and what follows it, the one line that orders the selection window.
constexpr std::string_view order_keyword = "order";
bool is_order_line(std::string_view line) {
    return line.substr(0, order_keyword.size()) == order_keyword &&
           (line.size() == order_keyword.size() || is_blank(line[order_keyword.size()]));
}

// The file's lines: entries as in VRZ_DRIVES, blanks around them ignored, exclusions, or
// "order recent"; "#" at the start of a line or after a blank starts a comment, so a path
// may still hold one.
std::optional<std::string> read_table_file(const std::string& file, const std::string& text,
                                           std::array<std::string, 26>& table, Exclusions& excluded,
                                           bool& recent) {
    std::size_t number = 0;
    LetterLines lines{};
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++number;
        if (line.find('\0') != std::string_view::npos)
            return file + ":" + std::to_string(number) + ": a NUL byte";
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // written on Windows
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || is_blank(line[i - 1]))) {
                line = line.substr(0, i);
                break;
            }
        if (is_order_line(trim_blanks(line))) {
            if (trim_blanks(trim_blanks(line).substr(order_keyword.size())) != "recent")
                return file + ":" + std::to_string(number) + ": " + std::string(trim_blanks(line)) +
                       " (the one order there is: order recent)";
            recent = true;
            continue;
        }
        if (Exclusions::is_exclusion(trim_blanks(line))) {
            if (auto bad = excluded.add(trim_blanks(line), number))
                return file + ":" + std::to_string(number) + ": " + *bad;
            continue;
        }
        if (auto bad = read_entries(line, true, table, &lines, number))
            return file + ":" + std::to_string(number) + ": " + *bad;
    }
    if (auto bad = excluded.resolve(table)) return file + ":" + *bad;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> drive_table_file() {
    auto config = env("XDG_CONFIG_HOME");
    // The base directory rules: an empty or relative value counts as unset.
    if (config && !config->empty() && (*config)[0] == '/') return *config + "/vrz/drives";
    auto home = env("HOME");
    if (!home || home->empty()) return std::nullopt;
    return *home + "/.config/vrz/drives";
}

std::optional<std::string> load_drive_table() {
    auto table = make_default_table();
    // Set but empty counts as unset, as an empty shell variable exported by mistake.
    Exclusions excluded;
    bool recent = false;
    if (auto value = env("VRZ_DRIVES"); value && !value->empty()) {
        if (auto bad = read_entries(*value, false, table)) return "VRZ_DRIVES: " + *bad;
    } else if (auto file = drive_table_file()) {
        SmallFile read = read_small_file(*file, table_file_limit);
        switch (read.problem) {
        case SmallFileProblem::none:
            if (auto bad = read_table_file(*file, read.bytes, table, excluded, recent)) return bad;
            break;
        case SmallFileProblem::missing:
            break;  // no file: drive C alone
        case SmallFileProblem::not_regular:
            return *file + ": not a regular file";
        case SmallFileProblem::too_large:
            return *file + ": larger than 64 KiB";
        case SmallFileProblem::failed:
            return *file + ": " + std::strerror(read.error);
        }
    }
    roots = table;
    set_exclusions(std::move(excluded));
    recent_order = recent;
    return std::nullopt;
}

bool order_recent() { return recent_order; }

std::vector<std::pair<char, std::string>> mapped_drives() {
    std::vector<std::pair<char, std::string>> drives;
    for (int n = 0; n < 26; ++n)
        if (!roots[n].empty()) drives.emplace_back(static_cast<char>('A' + n), roots[n]);
    return drives;
}

std::optional<std::string> drive_root(char letter) {
    int n = drive_number(letter);
    if (n < 0 || roots[n].empty()) return std::nullopt;
    return roots[n];
}

std::optional<std::string> host_path(std::string_view dos) {
    if (dos.size() >= 2 && dos[1] == ':' && is_ascii_letter(dos[0])) {
        auto root = drive_root(dos[0]);
        if (!root) return std::nullopt;
        return join(*root, dos.substr(2));
    }
    if (!dos.empty() && dos[0] == '\\') {
        auto root = drive_root(current_drive());
        if (!root) return std::nullopt;
        return join(*root, dos);
    }
    // Anything else is a host path, absolute or relative to the current directory; a
    // backslash is a separator there too ("/tmp\\vrz0.$$$" is /tmp/vrz0.$$$).
    std::string rest(dos);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return rest;
}

std::optional<std::string> dos_path(std::string_view host) {
    int best = -1;
    std::size_t best_length = 0;
    for (int n = 0; n < 26; ++n) {
        const std::string& root = roots[n];
        if (root.empty()) continue;
        bool holds;
        if (root == "/") {
            holds = !host.empty() && host[0] == '/';
        } else {
            holds = host.substr(0, root.size()) == root &&
                    (host.size() == root.size() || host[root.size()] == '/');
        }
        if (holds && (best < 0 || root.size() > best_length)) {
            best = n;
            best_length = root.size();
        }
    }
    if (best < 0) return std::nullopt;
    std::string rest(host.substr(roots[best] == "/" ? 0 : best_length));
    for (char& c : rest)
        if (c == '/') c = '\\';
    if (rest.empty()) rest = "\\";
    std::string result(1, static_cast<char>('A' + best));
    result += ':';
    result += rest;
    // "C:\a\" comes only from a host path with a trailing slash; keep the root's own "\".
    while (result.size() > 3 && result.back() == '\\') result.pop_back();
    return result;
}

std::optional<std::string> working_directory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return std::nullopt;
    return std::string(buffer);
}

bool change_working_directory(const std::string& host) { return chdir(host.c_str()) == 0; }

char current_drive() {
    auto cwd = working_directory();
    auto dos = cwd ? dos_path(*cwd) : std::nullopt;
    return dos ? (*dos)[0] : 'C';
}

std::optional<std::string> program_host_path() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::string> program_path() {
    auto host = program_host_path();
    if (!host) return std::nullopt;
    return dos_path(*host);
}

std::optional<std::string> program_file(std::string_view dos) {
    auto host = host_path(dos);
    if (!host) return std::nullopt;
    return resolve_exe(*host);
}

std::optional<std::string> find_on_path(std::string_view name) {
    auto path = env("PATH");
    if (!path) return std::nullopt;
    std::string_view dirs = *path;
    while (true) {
        std::size_t end = dirs.find(':');
        std::string dir(dirs.substr(0, end));
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + std::string(name);
        struct stat st;
        if (auto found = resolve_exe(candidate); found && stat(found->c_str(), &st) == 0 &&
                                                 S_ISREG(st.st_mode) &&
                                                 access(found->c_str(), X_OK) == 0)
            return found;
        if (end == std::string_view::npos) break;
        dirs = dirs.substr(end + 1);
    }
    return std::nullopt;
}

}  // namespace platform
