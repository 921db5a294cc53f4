// What sets the two editions of the console finder apart.
#pragma once
#include "console/run_state.h"
#include "database/dir_finder.h"
#include "selectwin/screen/screen_size.h"

struct Edition {
    // The program's name, as --version gives it.
    const char* name = "vrz_os2";
    // -t names the directory of the change-directory script; the DOS edition changes
    // directory itself and has no such switch.
    bool script_switch = true;
    // Hands the chosen path on at the end of a run; returns the exit code.
    int (*finish)(RunState& state) = nullptr;
    // How large the selection window takes the screen to be.
    ScreenSize screen_size = ScreenSize::terminal;
    // How the finder builds and searches; the finder takes them before anything is built
    // or searched.
    DirFinder::Ways finder_ways;
};

// The console finder: writes the change-directory script.
extern const Edition os2_edition;
