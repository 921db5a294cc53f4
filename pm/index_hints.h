// What pm-vrz says about drives without an index and about a missing drive list: the
// drives of the table split by whether their index exists, the box that names the ones
// without, and the hint under a message of vrz_os2.
#pragma once
#include <string>

// The index of a drive beside the program (DOS path).
std::string index_file_name(char letter);

// The drives of the table whose root is there, by whether they have an index yet.
struct TableDrives {
    std::string indexed;    // letters, in table order
    std::string unindexed;  // letters, in table order
};
TableDrives table_drives();

// The box text that names the drives without an index and how to build them; the
// caption for it.
std::string unindexed_drives_caption(const std::string& letters);
std::string unindexed_drives_text(const std::string& letters);

// What to add under the message of vrz_os2's exit code, for the argument text it was
// given: for message 4, the drive it found without an index and the command that builds
// it; for message 12 without a drive list, the switch and an example. Empty otherwise.
std::string vrz_os2_hint(int code, const std::string& arguments);
