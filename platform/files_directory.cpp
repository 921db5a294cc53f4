// The directory the programs write their files to: beside the program, or the user's
// own state directory.
#include "platform/files_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/drives.h"
#include "platform/environment.h"

#ifndef VRZ_SYSTEM_INSTALL
#define VRZ_SYSTEM_INSTALL 0
#endif

namespace platform {

namespace {

// From HOME alone: the programs are linked statically, where the password database
// cannot be read.
std::optional<std::string> home_directory() {
    if (auto home = env("HOME"); home && !home->empty()) return home;
    return std::nullopt;
}

bool owned_by_user(const std::string& directory) {
    struct stat st;
    return stat(directory.c_str(), &st) == 0 && st.st_uid == geteuid();
}

// Makes every missing directory of the path, each private to the user; the last one's
// failure is left to the caller's check.
void make_private_directories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string directory = path.substr(0, slash);
        if (mkdir(directory.c_str(), 0700) == 0) chmod(directory.c_str(), 0700);  // any umask
        if (slash == std::string::npos) return;
    }
}

// Empty when the path is a directory of the user's own and no link; else what is wrong.
std::string private_directory_problem(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return path + " kann nicht angelegt werden: " + std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return path + " ist ein symbolischer Link";
    if (!S_ISDIR(st.st_mode)) return path + " ist kein Verzeichnis";
    if (st.st_uid != geteuid()) return path + " geh\x94rt einem anderen Benutzer";
    return {};
}

// Whether `path` is `top` or lies below it, by whole components.
bool lies_below(const std::string& path, const std::string& top) {
    if (top == "/") return true;
    return path.compare(0, top.size(), top) == 0 &&
           (path.size() == top.size() || path[top.size()] == '/');
}

// The detail of a directory on no drive: where to map a drive, and an example entry
// with a free letter and the home (or the directory itself) as its root.
std::string not_on_a_drive(const std::string& directory) {
    std::string source;
    if (auto drives = env("VRZ_DRIVES"); drives && !drives->empty())
        source = "VRZ_DRIVES";
    else
        source = drive_table_file().value_or("~/.config/vrz/drives");
    char letter = 'D';
    while (letter < 'Z' && drive_root(letter)) ++letter;
    std::string root = directory;
    if (auto home = home_directory(); home && *home != "/" && lies_below(directory, *home))
        root = *home;
    return directory + " liegt auf keinem Laufwerk; ein Laufwerk daf\x81r eintragen in " + source +
           ", z.B. " + letter + "=" + root;
}

}  // namespace

FilesPlace files_place(bool system_install, bool user_owns_program_directory) {
    if (!system_install && user_owns_program_directory) return FilesPlace::beside_program;
    return FilesPlace::state_directory;
}

bool built_for_system_install() { return VRZ_SYSTEM_INSTALL != 0; }

std::optional<std::string> program_host_directory() {
    auto path = program_host_path();
    if (!path) return std::nullopt;
    const std::size_t slash = path->rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    path->erase(slash == 0 ? 1 : slash);
    return path;
}

std::optional<std::string> user_state_directory() {
    if (auto state = env("XDG_STATE_HOME"); state && !state->empty() && (*state)[0] == '/')
        return *state + "/vrz";
    if (auto home = home_directory()) return *home + "/.local/state/vrz";
    return std::nullopt;
}

FilesDirectory files_directory(const std::string& program_directory, bool system_install) {
    if (files_place(system_install, owned_by_user(program_directory)) == FilesPlace::beside_program)
        return {program_directory, {}};
    auto state = user_state_directory();
    if (!state) return {std::nullopt, "kein Heimatverzeichnis (HOME) f\x81r ~/.local/state/vrz"};
    make_private_directories(*state);
    if (std::string problem = private_directory_problem(*state); !problem.empty())
        return {std::nullopt, problem};
    return {*state, {}};
}

FilesDirectory files_directory() {
    auto program = program_host_directory();
    if (!program) return {std::nullopt, "das Programmverzeichnis ist unbekannt (/proc/self/exe)"};
    return files_directory(*program, built_for_system_install());
}

DosFilesDirectory dos_files_directory(const FilesDirectory& directory) {
    if (!directory.host_path) return {std::nullopt, directory.problem};
    auto dos = dos_path(*directory.host_path);
    if (!dos) return {std::nullopt, not_on_a_drive(*directory.host_path)};
    if (dos->back() != '\\') *dos += '\\';
    return {*dos, {}};
}

}  // namespace platform
