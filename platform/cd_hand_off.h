// Handing the change of directory straight to the command interpreter.
#pragma once
#include <string>

namespace platform {

// A shell function that runs a finder sets VRZ_CD_FD to a descriptor it reads. Then, with
// the script or the DOS machine state written, this process writes "+" there and becomes
// `INTERPRETER /c COMMAND` (the script's path, or CD), which prints the directory on that
// descriptor (its standard error goes to /dev/null): the function gets the directory from
// the one process it started, and "+" tells it that the interpreter ran.
// Returns, changing nothing, when VRZ_CD_FD is unset or no open descriptor, when that
// descriptor is not an empty regular file of the user's own (one link, open for
// writing) in a directory of the user's own with mode 0700 or stricter, or when there
// is no interpreter: the run ends as usual and the caller runs the interpreter itself.
// When the interpreter cannot be started after the "+", the process ends with 127.
void hand_to_interpreter(const std::string& command);

}  // namespace platform
