// The run flow after the command line: builds, searches, and handing the matches on;
// and a whole run of a program.
#pragma once
#include "console/edition.h"
#include "console/run_state.h"

class DirFinder;

// Returns the exit code of a normal end (0 or 1); errors end the process on their own.
int run_flow(RunState& state, DirFinder& finder, const Edition& edition);

// A whole run of an edition's program, from its command line to the end of the process.
[[noreturn]] void run_program(int argc, char** argv, const Edition& edition);
