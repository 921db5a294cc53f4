// Where each drive's database file lives, what it is called, and building it on demand.
#pragma once
#include <string>

#include "console/run_state.h"

class DirFinder;

// Fills the run's database name for the drive (either case): "DRV_E.VRZ", or for a drive
// of the -s list the volume serial's 8 digits and ".VRZ". The name, or nullptr when a
// serial drive's serial cannot be learned.
const char* database_name(RunState& state, char drive);

// Runs the command interpreter's VOL command for the drive into a temporary file and
// reads the serial number from it: "1a2b-3c4d" or "1A2B:3C4D" anywhere in a line gives
// out = "1A2B3C4D". False when the output holds none. A temporary file that cannot be
// named or opened ends the run with message 10.
bool volume_serial(char drive, std::string& out);

// Whether the file named by the run's path buffer can be opened for reading.
bool database_file_present(const RunState& state);

// Names the drive's database (message 11 when it has no name) and puts its path, in the
// program directory, into the path buffer; with auto_create a missing file is built.
void locate_database(RunState& state, DirFinder& finder, char drive, bool auto_create);

// Builds the drive's database under the name determined last (database_name must have
// run for the same drive just before).
void build_database(RunState& state, DirFinder& finder, char drive);
