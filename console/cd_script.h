// The change-directory script that a calling shell runs after a successful search.
#pragma once
#include "console/run_state.h"

// Writes vrz_temp.cmd into the script directory (-t, else the program directory); the
// path goes into the run state's path buffer. Message 10 when it cannot be created,
// message 6 when writing it fails; an older script then stays as it was.
void write_cd_script(RunState& state, const char* path);
