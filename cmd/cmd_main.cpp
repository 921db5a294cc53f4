// cmd: the command interpreter stand-in. It understands "/c" followed by one command
// line: VOL, CD (the DOS edition's current directory) or a change-directory script; it
// runs no other program and hands nothing to a shell. "--drives" lists the drive table
// and its exclusions, and "--current-drive" names the drive of the current directory, for
// the installed scripts, so that they never parse the table themselves; "--files-directory
// DIR" names the host directory where a finder lying in DIR keeps its indexes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/cd_script_runner.h"
#include "cmd/dos_state.h"
#include "names/ascii_text.h"
#include "platform/drives.h"
#include "platform/exclusions.h"
#include "platform/files.h"
#include "platform/files_directory.h"
#include "platform/output.h"
#include "platform/program_info.h"
#include "platform/volume.h"

namespace {

using platform::first_line;
using platform::same_letters;
using platform::trim_blanks;

// One command line: its words, and the file named by a ">" redirection.
struct CommandLine {
    std::vector<std::string> words;
    std::optional<std::string> output_file;
};

// A path as typed, with its quotes dropped.
std::string unquoted(std::string_view text) {
    std::string path;
    for (char c : text)
        if (c != '"') path += c;
    return path;
}

// Everything behind ">" is the output file, so that a file name with blanks stays whole.
CommandLine parse(std::string_view line) {
    CommandLine result;
    line = first_line(line);
    std::size_t redirect = line.find('>');
    if (redirect != std::string_view::npos) {
        result.output_file = unquoted(trim_blanks(line.substr(redirect + 1)));
        line = line.substr(0, redirect);
    }
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && platform::is_blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !platform::is_blank(line[i])) ++i;
        if (i > start) result.words.emplace_back(line.substr(start, i - start));
    }
    return result;
}

// Where a command's output goes: standard output, or the redirection's file.
class Output {
public:
    bool open(const std::optional<std::string>& file) {
        if (!file) return true;
        to_file_ = true;
        // Made anew, as the finder's temporary file: in a shared TMP, a name that someone
        // else holds or a link planted there is never written through.
        return file_.create_new(*file) == platform::FileStatus::ok;
    }
    bool write(std::string_view text) {
        if (to_file_)
            return file_.write(text.data(), text.size()) == static_cast<long>(text.size());
        platform::write_stdout(text);
        return true;
    }

private:
    bool to_file_ = false;
    platform::File file_;
};

int fail(std::string_view text) {
    platform::write_stderr(text);
    platform::write_stderr("\n");
    return 1;
}

// VOL [d:]: the volume label and serial number of a drive (the current one by default).
int run_vol(const std::vector<std::string>& arguments, Output& out) {
    char drive = platform::current_drive();
    if (arguments.size() > 1) return fail("The syntax of the command is incorrect.");
    if (arguments.size() == 1) {
        const std::string& a = arguments[0];
        if (a.size() != 2 || a[1] != ':' || !platform::is_ascii_letter(a[0]))
            return fail("The syntax of the command is incorrect.");
        drive = platform::ascii_upper(a[0]);
    }
    auto label = platform::volume_label(drive);
    auto serial = platform::volume_serial_text(drive);
    if (!label || !serial) return fail("The system cannot find the drive specified.");
    std::string text = std::string("Volume in drive ") + drive;
    text += label->empty() ? " has no label\n" : " is " + *label + "\n";
    text += "Volume Serial Number is " + *serial + "\n";
    return out.write(text) ? 0 : fail("The output could not be written.");
}

// CD [d:]: the current directory of the DOS edition's machine state, of its current
// drive or of drive d, printed as a host directory for a shell function to change to.
// Nothing is changed. Without a state file the machine is where this process stands.
int run_cd(const std::vector<std::string>& arguments, Output& out) {
    if (arguments.size() > 1) return fail("The syntax of the command is incorrect.");
    auto file = platform::dos_state_file();
    if (!file) return fail("The DOS state file has no place: set VRZ_DOS_STATE or HOME.");
    platform::DosState machine;
    platform::FileStatus status = machine.load(*file);
    if (status == platform::FileStatus::missing)
        machine.enter_process_directory();
    else if (status != platform::FileStatus::ok)
        return fail("The DOS state file cannot be read: " + *file);
    if (arguments.size() == 1) {
        const std::string& a = arguments[0];
        if (a.size() != 2 || a[1] != ':' || !machine.select_drive(a[0]))
            return fail("The system cannot find the drive specified.");
    }
    auto directory = machine.current_host_directory();
    if (!directory) return fail("The system cannot find the drive specified.");
    return out.write(*directory + "\n") ? 0 : fail("The output could not be written.");
}

// A change-directory script: runs it against the drive table and prints the host
// directory it leaves the caller in, for a shell function to change to.
bool names_script(std::string_view line) {
    line = trim_blanks(first_line(line));
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    return line.size() > 4 && same_letters(line.substr(line.size() - 4), ".cmd");
}

int run_script(std::string_view line) {
    auto outcome = platform::run_cd_script(unquoted(trim_blanks(first_line(line))));
    if (!outcome.directory) return fail(outcome.error);
    platform::write_stdout(*outcome.directory + "\n");
    return 0;
}

int run_command(const CommandLine& command) {
    if (command.words.empty())
        return command.output_file ? fail("The syntax of the command is incorrect.") : 0;
    std::vector<std::string> arguments(command.words.begin() + 1, command.words.end());
    const bool cd = same_letters(command.words[0], "CD") || same_letters(command.words[0], "CHDIR");
    if (!cd && !same_letters(command.words[0], "VOL"))
        return fail("'" + command.words[0] + "' is not recognized as an internal command.");
    // Like the real interpreter, the redirection's file is made before the command runs,
    // so a failing VOL leaves it empty.
    Output out;
    if (command.output_file && (command.output_file->empty() || !out.open(command.output_file)))
        return fail("The system cannot find the path specified.");
    return cd ? run_cd(arguments, out) : run_vol(arguments, out);
}

// Every form cmd takes.
int print_usage() {
    platform::write_stdout(
        "usage: cmd /c VOL [d:] [>file]   volume label and serial number of a drive\n"
        "       cmd /c CD [d:]            the DOS edition's current directory\n"
        "       cmd /c SCRIPT.cmd         run a change-directory script, print the directory\n"
        "       cmd --drives              the drive table, one L=ROOT a line, then its exclusions\n"
        "       cmd --current-drive       the drive of the current directory\n"
        "       cmd --files-directory DIR where a finder in DIR keeps its indexes\n"
        "       cmd --help | --version\n");
    platform::flush_stdout();
    return 0;
}

// One line "L=ROOT" per mapped drive, in letter order, then one per exclusion, then
// "order recent" when the file asks for it.
int list_drives() {
    for (const auto& [letter, root] : platform::mapped_drives()) {
        std::string line(1, letter);
        line += '=';
        line += root;
        line += '\n';
        platform::write_stdout(line);
    }
    for (const std::string& exclusion : platform::exclusions().describe())
        platform::write_stdout(exclusion + "\n");
    if (platform::order_recent()) platform::write_stdout("order recent\n");
    platform::flush_stdout();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") return print_usage();
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        platform::print_version("cmd");
        return 0;
    }
    if (auto bad = platform::load_drive_table())
        return fail("cmd: malformed drive table entry: " + *bad);
    if (argc == 2 && std::string_view(argv[1]) == "--drives") return list_drives();
    if (argc == 2 && std::string_view(argv[1]) == "--current-drive") {
        platform::write_stdout(std::string(1, platform::current_drive()) + "\n");
        platform::flush_stdout();
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--files-directory") {
        const auto directory =
            platform::files_directory(argv[2], platform::built_for_system_install());
        if (!directory.host_path) return fail("cmd: " + directory.problem);
        platform::write_stdout(*directory.host_path + "\n");
        platform::flush_stdout();
        return 0;
    }
    if (argc < 2 || !same_letters(argv[1], "/c")) return fail("usage: cmd /c COMMAND");
    // The finder hands over one argument text, which arrives split at blanks.
    std::string line;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) line += ' ';
        line += argv[i];
    }
    int code = names_script(line) ? run_script(line) : run_command(parse(line));
    platform::flush_stdout();
    return code;
}
