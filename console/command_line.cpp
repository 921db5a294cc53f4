// The entry's command line: switches, drive lists, the search text and the help.
#include "console/command_line.h"

#include "messages/messages.h"
#include "names/ascii_text.h"
#include "names/name_folding.h"
#include "platform/drives.h"
#include "platform/files_directory.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/program_info.h"

// Keeps the backslash itself, so "C:\VRZ\X.EXE" becomes "C:\VRZ\" and a file name can be appended
// as it stands.
void directory_of(std::string& path) {
    std::size_t slash = path.rfind('\\');
    if (slash != std::string::npos) path.erase(slash + 1);
}

// Adds to what the list already holds, so repeated switches accumulate: "-dc" followed by "-dEC"
// leaves "CE", in order of first mention. An empty text adds nothing and raises no message.
void parse_drive_list(std::string& list, const std::string& text) {
    for (char c : text) {
        if (!platform::is_ascii_letter(c)) fatal_error(12);
        const char upper = platform::ascii_upper(c);
        if (list.find(upper) == std::string::npos) list.push_back(upper);
    }
}

namespace {

// The length is checked on the text as typed, before folding. Each call replaces the text before
// it, so the last search text on the command line wins.
void set_search_text(RunState& state, const std::string& text) {
    if (text.size() > max_text_length) fatal_error(3);
    state.search_text = text;
    fold_name(state.search_text);
}

// The value behind the switch letter, with one separator skipped where the switch has one.
std::string value_after(const std::string& arg, char separator) {
    // Position 2 lies behind the dash and the letter: "-d:ce" and "-dce" both give "ce", while
    // "-d" and "-d:" give an empty text. A second separator stays in the value.
    std::size_t start = 2;
    if (separator && arg.size() > 2 && arg[2] == separator) start = 3;
    return arg.size() > start ? arg.substr(start) : std::string();
}

// A bare "-" or "/" has no letter, and the note names none.
void note_unknown_switch(char typed) {
    std::string note = "Unbekannter Schalter -";
    if (typed != '\0') note.push_back(typed);
    note += " wird ignoriert\n\n";
    platform::write_stdout(note);
}

void parse_switch(RunState& state, const std::string& arg, const Edition& edition) {
    char typed = arg.size() > 1 ? arg[1] : '\0';
    const char letter = platform::ascii_upper(typed);
    switch (letter) {
    case 'H':
    case '?':
        // Only the character directly behind the letter counts: "-h2" asks for level 2, "-h" and
        // "-hx" for level 1.
        state.help_level = (arg.size() > 2 && arg[2] == '2') ? 2 : 1;
        break;
    case 'R':
        parse_drive_list(state.build_drives, value_after(arg, ':'));
        // Set even when no letters follow, so a bare "-r" is a build request with an empty drive
        // list.
        state.build_requested = true;
        break;
    case 'D':
        parse_drive_list(state.search_drives, value_after(arg, ':'));
        break;
    case 'S':
        parse_drive_list(state.serial_drives, value_after(arg, ':'));
        break;
    case 'A':
        state.all_drives = true;
        break;
    case 'U':
        state.auto_create = true;
        break;
    case 'X':
        state.exact = true;
        break;
    case 'P':
        state.results_file = value_after(arg, '=');
        break;
    case '-':
        // Only the first character is dropped, so "--abc" searches for "-abc"; this is how a text
        // with a leading dash can be given.
        set_search_text(state, arg.substr(1));
        break;
    case 'T':
        if (edition.script_switch) {
            // A bare "-t" still sets the directory, to an empty text; write_cd_script then uses
            // "\" and not the program directory.
            state.script_directory = value_after(arg, '=');
            break;
        }
        [[fallthrough]];
    default:
        note_unknown_switch(typed);
        break;
    }
}

}  // namespace

void parse_arguments(RunState& state, int argc, const char* const* argv, const Edition& edition) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A leading "/" marks a switch too, so a text starting with it is never searched for. An
        // empty argument counts as search text and clears an earlier one.
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/'))
            parse_switch(state, arg, edition);
        else
            set_search_text(state, arg);
    }
}

void print_help(int level, const Edition& edition) {
    put_line("\n        VRZ v2.1                 Jorun Querlind    03.1995\n");
    put_line("Schalter :");
    put_line("  -h|?[2]  : Zeigt die [erweiterte] Hilfe an");
    put_line("  -r[[:]d] : Erzeugt/Aktualisiert die Datenbank f\x81r ein/mehrere Laufwerk/e");
    put_line("             ('d' steht f\x81r eine Liste von Laufwerken)");
    put_line("  -d[:]d   : Definition der Laufwerke, auf denen bei Schalter -a gesucht");
    put_line("             werden soll (kann mehrfach angegeben werden)");
    // The literal is split because a hexadecimal escape takes in every hex digit behind it:
    // unsplit, the "be" of "ber" would become part of the escape.
    put_line("  -a       : Suche \x81"
             "ber die bei -d definierten Laufwerke");
    put_line("  -u       : fehlende Datenbanken werden automatisch erzeugt");
    put_line("  -x       : genaue Suche (dem Suchausdruck kein * anh\x84ngen)");
    if (level == 2) {
        put_line("");
        put_line("  -s[:]d   : Definition der Laufwerke, deren Datenbanken \x81"
                 "ber die Datentr\x84ger-");
        put_line("             nummer identifiziert werden sollen");
        if (edition.script_switch) put_line("  -t[=]p   : Pfad p f\x81r vrz_temp.cmd definieren");
        put_line("  -p[=]fn  : Suchergebnisse in die Datei fn schreiben");
    }
    put_line("");
}

void run_entry(RunState& state, int argc, const char* const* argv, const Edition& edition) {
    // Answered before anything else, whatever the drive table holds: nobody searches for
    // a directory of these names.
    if (platform::asks_for(argc, argv, "--help")) {
        print_help(1, edition);
        platform::end_process(0);
    }
    if (platform::asks_for(argc, argv, "--version")) {
        platform::print_version(edition.name);
        platform::end_process(0);
    }
    if (auto bad = platform::load_drive_table()) fatal_error(12, *bad);
    // The database files live beside the program when the user owns its directory, else
    // in the user's own state directory.
    auto directory = platform::dos_files_directory(platform::files_directory());
    if (!directory.dos_path) fatal_error(11, directory.problem);
    // Database and script names are appended to this without a separator, so it has to end in one.
    state.program_directory = *directory.dos_path;

    // Set before parsing so that a help switch can override it; a run without arguments gets the
    // extended help.
    state.help_level = argc <= 1 ? 2 : 0;
    parse_arguments(state, argc, argv, edition);
    if (state.help_level == 1 || state.help_level == 2) print_help(state.help_level, edition);
    // Checked after all arguments are read, so "-a" may stand before or after "-d".
    if (state.all_drives && state.search_drives.empty()) fatal_error(12, "-A ohne -Dx");
    // Help or a build request is enough for a run without a search text.
    if (state.help_level == 0 && !state.build_requested && state.search_text.empty())
        fatal_error(9);
}
