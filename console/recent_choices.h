// RecentChoices: with the line "order recent" in the drive table file, the directories
// chosen in the selection window (and the single matches jumped to) are remembered, most
// recent first, and the window shows those its search found before the others.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"
#include "selectwin/select_window.h"

class DoubleList;

// The file's name in the files directory: one DOS path a line, the most recent first.
constexpr const char* recent_choices_name = "recent-choices";
// The most directories it keeps.
constexpr std::size_t recent_choices_kept = 1000;

class RecentChoices {
public:
    // files_directory: a DOS path ending in a backslash. When not `enabled`, nothing is
    // read or written, and the window's order is the list's.
    RecentChoices(std::string files_directory, bool enabled);

    // The entries of the list as the window shows them: the remembered ones it holds
    // first, the most recent first, then the others in the list's order. A remembered
    // directory that no longer exists is forgotten and takes its place among the others.
    Entries order(DoubleList& list);
    // Puts the chosen directory first (unless it no longer exists) and writes the file:
    // replaced whole, but not synced, since a lost last choice costs nothing and a sync
    // would make every jump wait for the disk. Nothing is written when nothing changed;
    // a file that cannot be read or written is left as it is, and the run goes on.
    void remember(const char* chosen);

    // The remembered directories, the most recent first.
    std::vector<std::string> paths();

private:
    // Maps the file and finds its lines; once.
    void read();
    // Whether a remembered line stays in the file besides the chosen one.
    bool kept(std::string_view line, std::string_view chosen) const;

    std::string file_;  // DOS path
    bool enabled_;
    bool read_ = false;
    bool usable_ = true;  // false: something other than a readable file lies there
    // The file as it was read (a jump only ever reads and writes it once), and its lines:
    // paths, CR LF read as LF, empty lines and repeats left out.
    platform::MappedFile mapped_;
    std::vector<std::string_view> lines_;
    std::vector<std::string> gone_;  // remembered directories found to be gone
};
