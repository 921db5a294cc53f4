// Rebuilding a directory's path from its record's chain of parents.
#pragma once
#include <cstdint>
#include <string>

class DbFile;

// Appends "\NAME" for every directory from the one below the drive's root down to the
// record (nothing for the root record). A parent that does not lie before its child in
// the file (which a loop needs) ends the run with message 7; a path that would not fit
// the 4096-byte path buffer with what `out` already holds ends it with message 3.
void path_of(const DbFile& reader, std::int32_t record, std::string& out);
