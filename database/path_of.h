// Rebuilding a directory's path from its record's chain of parents.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class DbFile;

// Appends "\NAME" for every directory from the one below the drive's root down to the
// record (nothing for the root record). A parent that does not lie before its child in
// the file (which a loop needs) ends the run with message 7; a path that would not fit
// the 4096-byte path buffer with what `out` already holds ends it with message 3. A name on
// the way that the walk could never have stored (see walkable_name) ends it with message 7.
void path_of(const DbFile& reader, std::int32_t record, std::string& out);

// Whether a stored directory name is one the walk can write: not empty, not "." or "..",
// and without a control byte, DEL, backslash, double quote or slash.
bool walkable_name(std::string_view name);
