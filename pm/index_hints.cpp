// Drives without an index, and the hints that say how to get on.
#include "pm/index_hints.h"

#include <cctype>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/spawn.h"
#include "pm/pm_state.h"

namespace {

bool has_index(char letter) {
    return platform::path_status(index_file_name(letter)) == platform::FileStatus::ok;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool is_switch(const std::string& arg) {
    return arg.size() >= 2 && (arg[0] == '-' || arg[0] == '/');
}

// The drive whose missing index ended the search, as the finder goes through the
// drives: the drive of an `X:text`; else, with -a, the -d drives and then the current
// one; else the current drive. Drives named by serial number (-s) are not told apart.
char drive_without_index(const std::string& arguments) {
    std::string listed;
    char prefixed = 0;
    bool all = false;
    for (const auto& arg : platform::split_command_tail(arguments)) {
        if (is_switch(arg)) {
            const char name = upper(arg[1]);
            if (name == 'S') return 0;
            if (name == 'A' && arg.size() == 2) all = true;
            if (name == 'D') listed += arg.substr(arg.size() > 2 && arg[2] == ':' ? 3 : 2);
        } else if (arg.size() >= 2 && arg[1] == ':' &&
                   std::isalpha(static_cast<unsigned char>(arg[0]))) {
            prefixed = upper(arg[0]);
        }
    }
    std::string drives;
    if (prefixed)
        drives = prefixed;
    else
        drives = (all ? listed : "") + platform::current_drive();
    for (char letter : drives)
        if (std::isalpha(static_cast<unsigned char>(letter)) && !has_index(upper(letter)))
            return upper(letter);
    return 0;
}

bool names_drives(const std::string& arguments) {
    for (const auto& arg : platform::split_command_tail(arguments))
        if (is_switch(arg) && upper(arg[1]) == 'D') return true;
    return false;
}

}  // namespace

std::string index_file_name(char letter) {
    return front_end_directory + "\\DRV_" + letter + ".VRZ";
}

TableDrives table_drives() {
    TableDrives drives;
    for (const auto& [letter, root] : platform::mapped_drives()) {
        // A drive that is away (an unplugged medium) is neither.
        if (!platform::is_host_directory(root)) continue;
        (has_index(letter) ? drives.indexed : drives.unindexed) += letter;
    }
    return drives;
}

std::string unindexed_drives_caption(const std::string& letters) {
    return letters.size() == 1 ? "PM-VRZ: ein Laufwerk ohne Datenbank"
                               : "PM-VRZ: Laufwerke ohne Datenbank";
}

std::string unindexed_drives_text(const std::string& letters) {
    std::string text = letters.size() == 1 ? "Dieses Laufwerk hat noch keine Datenbank:\n"
                                           : "Diese Laufwerke haben noch keine Datenbank:\n";
    for (char letter : letters)
        text +=
            std::string("    ") + letter + ":  " + platform::drive_root(letter).value_or("") + "\n";
    text += "PM-VRZ durchsucht nur die anderen Laufwerke.\n\n"
            "Alle Datenbanken erstellen mit:  vrz-update\n"
            "die eines Laufwerks allein mit:  vrz -r";
    return text + letters[0];
}

std::string vrz_os2_hint(int code, const std::string& arguments) {
    if (code == 4) {
        const char letter = drive_without_index(arguments);
        if (!letter) return "";
        return std::string("Laufwerk ") + letter +
               " hat noch keine Datenbank; erstellen mit:  vrz -r" + letter;
    }
    if (code == 12 && !names_drives(arguments)) {
        std::string example = table_drives().indexed;
        if (example.empty()) example = "D";
        return "Es fehlt der Schalter -d mit den Laufwerken, die durchsucht werden sollen,\n"
               "z.B.  pm-vrz -d" +
               example;
    }
    return "";
}
