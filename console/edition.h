// What sets the two editions of the console finder apart.
#pragma once
#include "console/run_state.h"

struct Edition {
    // -t names the directory of the change-directory script; the DOS edition changes
    // directory itself and has no such switch.
    bool script_switch = true;
    // Hands the chosen path on at the end of a run; returns the exit code.
    int (*finish)(RunState& state) = nullptr;
};

// The console finder: writes the change-directory script.
extern const Edition os2_edition;
