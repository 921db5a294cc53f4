// The DOS machine state that outlives a run of vrz_dos: the current drive and each
// drive's current directory, kept in a state file that the shell integration reads to
// change to where the run left the machine.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

// The state file's host path: VRZ_DOS_STATE, else $XDG_STATE_HOME/vrz/dos-state (an
// absolute XDG_STATE_HOME only), else $HOME/.local/state/vrz/dos-state. Nothing when none
// of them is set.
std::optional<std::string> dos_state_file();

// Every drive's current directory is a DOS path on that drive ("E:\TOOLS"); a drive with
// none recorded stands at its root. A new state has drive C current and nothing recorded.
class DosState {
public:
    // Reads the state file. Lines it cannot take are passed over; a missing or unreadable
    // file leaves the state as it was.
    FileStatus load(const std::string& file);
    // Writes the whole state beside the file and renames it into place, creating the
    // file's directory when it is missing. False when it could not be written.
    bool save(const std::string& file) const;

    // The process's own drive becomes the current drive and its current directory that
    // drive's, as a DOS program finds the machine it is started on.
    void enter_process_directory();

    // "Change directory" with a full path such as E:\TOOLS\TEMP: the path's drive gets it
    // as its current directory when it names an existing directory; otherwise nothing
    // changes and the answer is false.
    bool change_directory(std::string_view dos_path);
    // "Select drive": a drive the drive table maps becomes the current drive; false for
    // any other letter.
    bool select_drive(char letter);

    char current_drive() const { return current_; }
    // The drive's current directory as a DOS path; "E:\" for its root. Either case.
    std::string directory(char letter) const;
    // The host directory of the current drive's current directory; nothing when the
    // drive is not mapped.
    std::optional<std::string> current_host_directory() const;

    // The file's text: the current drive ("E:"), then one line for every drive with a
    // recorded directory. Names with a line break cannot be recorded, so a line is a path.
    std::string text() const;
    // Takes the lines of a state text; the others are passed over.
    void take_text(std::string_view text);

private:
    // Keeps a checked full path as its drive's current directory; the root as none.
    void record(std::string_view dos_path);

    char current_ = 'C';
    std::array<std::string, 26> directories_;  // DOS paths; empty stands for the root
};

}  // namespace platform
