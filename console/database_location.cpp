// Database naming by drive letter or volume serial, and locating or building a database.
#include "console/database_location.h"

#include <sys/random.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <optional>

#include "database/db_file.h"
#include "database/dir_finder.h"
#include "messages/messages.h"
#include "names/ascii_text.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/mount_table.h"
#include "platform/spawn.h"

namespace {

using platform::ascii_upper;

// A name for a new temporary file, as the C run-time's temporary-name service gives it:
// in the directory named by TMP, else C:\, else the current directory, the first of
// "<prefix>0.$$$" .. "<prefix>65534.$$$" that does not exist. A directory where the
// question fails for another reason is passed over.
std::optional<std::string> temporary_name(const char* prefix) {
    std::optional<std::string> directories[] = {platform::env("TMP"), std::string("C:\\"),
                                                std::string()};
    for (const auto& directory : directories) {
        if (!directory) continue;
        std::string base = *directory;
        if (!base.empty() && base.back() != '\\' && base.back() != '/' && base.back() != ':')
            base += '\\';
        base += prefix;
        for (int n = 0; n <= 65534; ++n) {
            std::string name = base + std::to_string(n) + ".$$$";
            platform::FileStatus status = platform::path_status(name);
            if (status == platform::FileStatus::missing) return name;
            if (status == platform::FileStatus::failed) break;
        }
    }
    return std::nullopt;
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The first ':' or '-' with four hexadecimal digits directly before and behind it.
bool serial_in_piece(const std::string& piece, std::string& out) {
    for (std::size_t i = 4; i + 4 < piece.size(); ++i) {
        if (piece[i] != ':' && piece[i] != '-') continue;
        bool qualifies = true;
        for (std::size_t k = 1; k <= 4; ++k)
            qualifies = qualifies && is_hex_digit(piece[i - k]) && is_hex_digit(piece[i + k]);
        if (!qualifies) continue;
        out = piece.substr(i - 4, 4) + piece.substr(i + 1, 4);
        for (char& c : out) c = ascii_upper(c);
        return true;
    }
    return false;
}

// "vrz" and eight random hexadecimal digits: the temporary names of one run are not
// those of another, so nobody can lay a name in a run's way beforehand.
std::string fresh_prefix() {
    unsigned char bytes[4] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        unsigned value = static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr));
        std::memcpy(bytes, &value, sizeof bytes);
    }
    std::string prefix = "vrz";
    for (unsigned char b : bytes) {
        prefix += "0123456789ABCDEF"[b >> 4];
        prefix += "0123456789ABCDEF"[b & 15];
    }
    return prefix;
}

}  // namespace

bool volume_serial(char drive, std::string& out) {
    auto temporary = temporary_name(fresh_prefix().c_str());
    if (!temporary) fatal_error(10);

    std::string command = std::string("VOL ") + ascii_upper(drive) + ": >" + *temporary + "\r\n";
    // What the interpreter did shows only in the file it was to write.
    if (auto interpreter = platform::command_interpreter())
        platform::run_host_program(*interpreter, platform::split_command_tail("/c " + command));

    platform::TextFile output;
    if (output.open_read(*temporary) != platform::FileStatus::ok)
        fatal_error(10, temporary->c_str());
    bool found = false;
    while (auto piece = output.read_line(79)) {
        if (serial_in_piece(*piece, out)) {
            found = true;
            break;
        }
    }
    output.close();
    platform::delete_file(*temporary);
    return found;
}

const char* database_name(RunState& state, char drive) {
    drive = ascii_upper(drive);
    if (state.serial_drives.find(drive) != std::string::npos) {
        std::string serial;
        if (!volume_serial(drive, serial)) return nullptr;
        state.database_name = serial + ".VRZ";
    } else {
        state.database_name = std::string("DRV_") + drive + ".VRZ";
    }
    return state.database_name.c_str();
}

bool database_file_present(const RunState& state) {
    // Anything but a database that can be read counts as absent, and is never waited on.
    return DbFile::probe_path(state.path_buffer).presence == DbFile::Presence::present;
}

void locate_database(RunState& state, DirFinder& finder, char drive, bool auto_create) {
    if (!database_name(state, drive)) fatal_error(11);
    state.path_buffer = state.program_directory + state.database_name;
    if (auto_create && !database_file_present(state)) build_database(state, finder, drive);
}

void build_database(RunState& state, DirFinder& finder, char drive) {
    std::string root = std::string(1, ascii_upper(drive)) + ":\\";
    state.path_buffer = state.program_directory + state.database_name;
    // A root that cannot be read (an unmapped drive, a medium that is not there) would
    // replace the database with an empty one: the database stays as it is.
    if (!platform::directory_opens(root)) fatal_error(5, root.c_str());
    // So would the empty directory a medium that is not mounted leaves behind.
    if (auto host = platform::host_path(root); host && platform::awaits_mount(*host))
        fatal_error(5, root.c_str());
    finder.update_database(root, state.path_buffer);
}
