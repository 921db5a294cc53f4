// vrz_dos: the DOS edition is the console finder with these differences, and no others:
//
//   end of a run with a chosen path  changes the machine's directory and drive itself
//   switch -t and its help line      absent: -t is an unknown switch
//   rebuilding a database that has   asks first (confirm_long_names)
//     the long-names bit
//   long-names bit of databases      always 0
//   volume label of the root record  from find-first with the volume-label attribute
//   matches kept by the search       only paths of 8.3 names (is_short_path)
//   screen of the selection window   the terminal's width by 25 lines
#include "dos/dos_edition.h"

#include <memory>
#include <string>

#include "cmd/dos_state.h"
#include "database/db_file.h"
#include "database/short_name.h"
#include "dos/terminal_line.h"
#include "messages/messages.h"
#include "names/ascii_text.h"
#include "platform/cd_hand_off.h"
#include "platform/output.h"
#include "platform/volume.h"
#include "selectwin/screen/key_codes.h"

namespace {

// The label as find-first returns it: the name field of its result, at most 12 characters.
std::string find_first_label(char drive) {
    std::string pattern = "?:\\*.*";
    pattern[0] = drive;
    auto name = platform::find_first_volume_label(pattern);
    if (!name) return std::string();
    return name->substr(0, 12);
}

// Reads the answer: from standard input when that is redirected (one byte, as DOS reads
// its console input; an empty input answers N), else on the terminal, where the cursor
// goes back onto the N and the key is echoed over it. The terminal has its modes back
// before anything else is written.
int read_answer() {
    if (input_is_redirected()) {
        const int key = read_redirected_key();
        // Where the question shows, so does the answer; a control byte is not shown.
        if (output_is_terminal() && key >= 0x20 && key != 0x7F) {
            platform::write_stdout(std::string{'\b', static_cast<char>(key)});
            platform::flush_stdout();
        }
        return key;
    }
    std::string problem;
    std::unique_ptr<TerminalLine> line = TerminalLine::open(problem);
    if (!line) no_terminal_error(TerminalNeed::question, problem);
    line->cursor_left();
    const int key = line->read_key();
    // An extended key arrives as 0 followed by its scan code; the 0 is what shows.
    line->echo(static_cast<unsigned char>(key >= key::extended ? 0 : key));
    return key;
}

// A database with the long-names bit was written by vrz_os2; a rebuild here clears the
// bit (and on DOS, which lists only 8.3 names, loses the long names), so the user is
// asked first. Anything but J or Y ends the run with message 1, the file as it was.
void confirm_long_names(DirFinder& finder, char drive, std::string_view database_path) {
    DbFile& writer = finder.tree().writer();
    writer.set_name(database_path);
    bool exists = false;
    const int long_names = writer.probe(exists);
    writer.close();
    if (!long_names) return;

    std::string question = "\nEine Datenbank f\x81r Laufwerk ";
    question += drive;
    question += ": existiert und enth\x84lt lange Namen !\n";
    question += "Fortfahren ?  [J/N]  N";
    platform::write_stdout(question);
    platform::flush_stdout();
    const int key = platform::ascii_upper(read_answer());
    if (key != 'J' && key != 'Y') fatal_error(1);
    platform::write_stdout("\n");
}

// DOS keeps the current drive and each drive's current directory for the whole machine,
// so the command line the program was started from stands in the chosen directory
// afterwards. The path is given whole, which sets its drive's directory whether or not
// that drive is current; a directory that has gone leaves the drive's as it was, and the
// drive is selected all the same.
int change_directory_and_drive(RunState& state) {
    const std::string path = state.chosen_path;
    auto file = platform::dos_state_file();
    if (!file) fatal_error(10, "VRZ_DOS_STATE");
    platform::DosState machine;
    machine.load(*file);  // a state that cannot be read is a machine just started
    machine.enter_process_directory();
    machine.change_directory(path);
    machine.select_drive(path[0]);
    // A state that is not written would leave the shell elsewhere than the run said.
    if (!machine.save(*file)) fatal_error(10, *file);
    // A shell function waiting for the directory gets it from here, without starting
    // the interpreter itself.
    platform::hand_to_interpreter("CD");
    return 0;
}

}  // namespace

bool is_short_path(std::string_view path) {
    for (;;) {
        const std::size_t end = path.find('\\');
        if (!is_short_name(path.substr(0, end))) return false;
        if (end == std::string_view::npos) return true;
        path.remove_prefix(end + 1);
    }
}

const Edition dos_edition{
    .name = "vrz_dos",
    .script_switch = false,
    .finish = change_directory_and_drive,
    .screen_size = ScreenSize::terminal_width_by_25,
    .finder_ways =
        {
            .label_source = find_first_label,
            .confirm_rebuild = confirm_long_names,
            .record_long_names = false,
            .keep_result = is_short_path,
        },
};
